#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"

namespace marovane::standin {

// Why `url` is not a release of this product: none when it is an http or https address whose
// scheme, host and port are the release prefix's and whose path lies below the prefix's path
// (both compared in their normalised form, so "/releases/../other" is not below "/releases/").
// A URL with user information, or an empty prefix, is refused.
std::optional<std::string> refusedRelease(const std::string& url, const std::string& prefix);

// The size the release server gives for the URL in its answer to a HEAD request: a 2xx answer
// with a Content-Length; otherwise the reason. Redirects are not followed: a release is served
// from its own address. Blocks for at most the transfer's time limits.
vqx::Result<std::int64_t, std::string> releaseSize(const std::string& url);

// The answer to "verified-download-url-" followed by the URL: the URL itself when it is a
// release below the build's release prefix that its server offers with a size, else "error:"
// and the reason.
std::string verifiedDownloadUrl(const std::string& url);

}  // namespace marovane::standin
