#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "vqxs_http/http_client/http_client.h"

// The download of a verified release artifact into the updater's private folder: a file
// already there is kept only with the right size and digest, anything else is fetched over
// strict HTTPS into a temporary file beside it, checked, and renamed into place.
namespace marovane::updater {

// A blocking client for an https URL with certificate checks always on, its TLS kind settled
// by what worked for the server before (with checks on) or by a probe.
vqx::Result<vqxs_http::BlockingHttpClient, std::string> build_strict_https_client(
    const std::string& url, const vqxs_http::ConnectTo& connect_to = {});

// Success when a file of exactly `size` bytes whose SHA-256 digest is `sha256` (hex, either
// case) is at `destination`; every failure leaves no temporary file behind.
vqx::Result<void, std::string> download_update_file(const std::string& destination, const std::string& url,
                                                    std::uint64_t size, const std::string& sha256,
                                                    const vqxs_http::ConnectTo& connect_to = {});

// Whether the open file `fd` (read from its start and left there) has the digest `sha256`;
// `path` only names it in messages.
vqx::Result<void, std::string> check_update_file_sha256(int fd, const std::string& path, const std::string& sha256);

// Removes the regular file or symbolic link (not its target) at `path`; nothing there is
// success; anything else is refused.
vqx::Result<void, std::string> remove_update_cache_file(const std::string& path);

// Removes the file at `path`; a failure other than its absence is logged.
void discard_update_file(const std::string& path);

// A plain file name: not empty, no "/", "\" or ":", and not "." or "..".
bool is_safe_file_name(std::string_view name);

// The lower-case hexadecimal SHA-256 digest of the file at `fd` from its start, read in 8 KiB
// chunks; the file is left at its start.
vqx::Result<std::string, std::string> file_sha256(int fd);

}  // namespace marovane::updater
