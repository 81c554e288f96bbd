#include "updater/download/update_download.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "base/sodium_ready.h"
#include "log/log.h"
#include "platform/os_error.h"
#include "tls/tls_cache.h"
#include "url/url.h"
#include "vqxs_http/http_client/tls_fallback.h"
#include "vqxs_http/http_client/tls_key.h"

namespace marovane::updater {
namespace {

constexpr std::size_t kChunk = 8192;
constexpr int kTemporaryNameAttempts = 16;

auto download_log() { return vqx::log::get("libmarovane::updater::download"); }

std::string os_error() { return platform::os_error_text(errno); }

using TextResult = vqx::Result<std::string, std::string>;

// Closes the descriptor when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool is_lower_hex_digest(const std::string& text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Writes all of `bytes`; an interrupted write is retried.
vqx::Result<void, std::string> write_all(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_error();
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

// What step 1 found at the destination.
enum class CacheState { Missing, Reusable, Replace };

vqx::Result<CacheState, std::string> examine_cached_file(const std::string& path, std::uint64_t size,
                                                         const std::string& sha256) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return CacheState::Missing;
    return os_error();
  }
  if (S_ISLNK(status.st_mode)) {
    download_log()->warn("Removing cached update symlink: {}", path);
    return CacheState::Replace;
  }
  if (!S_ISREG(status.st_mode)) return "Refusing to use update cache path that is not a regular file: " + path;
  if (static_cast<std::uint64_t>(status.st_size) != size) {
    download_log()->warn("Removing cached update file with size mismatch for {}: expected {}, got {}", path, size,
                         status.st_size);
    return CacheState::Replace;
  }
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  vqx::Result<void, std::string> checked = file.get() < 0 ? vqx::Result<void, std::string>(os_error())
                                                          : check_update_file_sha256(file.get(), path, sha256);
  if (checked) return CacheState::Reusable;
  download_log()->warn("Removing cached update file with invalid SHA256: {}", checked.error());
  return CacheState::Replace;
}

// The temporary file beside the destination, created exclusively under a fresh random name.
vqx::Result<std::pair<std::string, int>, std::string> create_temporary(const std::filesystem::path& parent,
                                                                      const std::string& file_name) {
  vqx::ensure_sodium_ready();
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::uint64_t random = 0;
    randombytes_buf(&random, sizeof random);
    const std::string path = (parent / ("." + file_name + "." + std::to_string(::getpid()) + "." +
                                        std::to_string(random) + ".download"))
                                 .string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::pair(path, fd);
    if (errno != EEXIST) return os_error();
  }
  return std::string("Failed to create temporary update file");
}

// Steps 7 to 9 on the open temporary file: the body, at most one byte beyond the size, then
// the size and the digest.
vqx::Result<void, std::string> fill_temporary(vqxs_http::BlockingHttpResponse& response, int fd,
                                              const std::string& path, std::uint64_t size, const std::string& sha256) {
  const std::uint64_t limit = size == UINT64_MAX ? UINT64_MAX : size + 1;
  std::uint64_t copied = 0;
  std::array<std::uint8_t, kChunk> chunk{};
  while (copied < limit) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), limit - copied));
    auto read = response.read_some(std::span(chunk.data(), wanted));
    if (!read) return read.error().message;
    if (*read == 0) break;
    if (auto written = write_all(fd, chunk.data(), *read); !written) return written;
    copied += *read;
  }
  if (copied != size) {
    return "Update artifact size mismatch for " + path + ": expected " + std::to_string(size) + ", got " +
           std::to_string(copied);
  }
  return check_update_file_sha256(fd, path, sha256);
}

}  // namespace

bool is_safe_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string_view::npos;
}

vqx::Result<std::string, std::string> file_sha256(int fd) {
  if (::lseek(fd, 0, SEEK_SET) < 0) return TextResult::failure(os_error());
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return TextResult::failure("SHA-256 unavailable");
  std::array<std::uint8_t, kChunk> chunk{};
  while (true) {
    const ssize_t read = ::read(fd, chunk.data(), chunk.size());
    if (read < 0) {
      if (errno == EINTR) continue;
      return TextResult::failure(os_error());
    }
    if (read == 0) break;
    EVP_DigestUpdate(context.get(), chunk.data(), static_cast<std::size_t>(read));
  }
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context.get(), digest.data(), &length);
  if (::lseek(fd, 0, SEEK_SET) < 0) return TextResult::failure(os_error());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0xf];
  }
  return TextResult::success(text);
}

vqx::Result<void, std::string> check_update_file_sha256(int fd, const std::string& path, const std::string& sha256) {
  const std::string expected = lower_ascii(sha256);
  if (!is_lower_hex_digest(expected)) return "Expected update file SHA256 is malformed for " + path;
  auto actual = file_sha256(fd);
  if (!actual) return std::move(actual).error();
  if (*actual != expected) return "SHA256 mismatch for " + path + ": expected " + expected + ", got " + *actual;
  return {};
}

vqx::Result<void, std::string> remove_update_cache_file(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return {};
    return os_error();
  }
  if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
    return "Refusing to remove update cache path that is not a file: " + path;
  }
  if (::unlink(path.c_str()) != 0) return os_error();
  return {};
}

void discard_update_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    download_log()->warn("Failed to remove update file {}: {}", path, os_error());
  }
}

vqx::Result<vqxs_http::BlockingHttpClient, std::string> build_strict_https_client(const std::string& url,
                                                                                   const vqxs_http::ConnectTo& connect_to) {
  const auto parsed = vqx::url::parse(url);
  if (!parsed) return std::string(vqx::url::describe(parsed.error()));
  if (parsed->scheme != "https") return "Strict HTTP client requires HTTPS: " + url;
  const std::string key = vqxs_http::tls_key_url(url);
  const auto type = vqx::tls::cached_tls_type(key);
  // Only a choice that worked with certificates checked counts.
  const bool settled = type.has_value() && vqx::tls::cached_accept_invalid_cert(key) == false;
  return vqxs_http::connect_with_tls_fallback(url, key, settled ? *type : vqx::tls::TlsType::PortableTls, settled,
                                              connect_to);
}

vqx::Result<void, std::string> download_update_file(const std::string& destination, const std::string& url,
                                                    std::uint64_t size, const std::string& sha256,
                                                    const vqxs_http::ConnectTo& connect_to) {
  auto cached = examine_cached_file(destination, size, sha256);
  if (!cached) return std::move(cached).error();
  if (*cached == CacheState::Reusable) return {};
  if (*cached == CacheState::Replace) {
    if (auto removed = remove_update_cache_file(destination); !removed) return removed;
  }

  auto client = build_strict_https_client(url, connect_to);
  if (!client) return std::move(client).error();
  vqxs_http::HttpRequest request;
  request.url = url;
  auto response = client->send(std::move(request));
  if (!response) return response.error().message;
  if (response->status() < 200 || response->status() > 299) {
    return "Failed to download the new version file: " + vqxs_http::status_text(response->status());
  }
  const std::filesystem::path target(destination);
  if (!target.has_parent_path()) return "Update file has no parent directory: " + destination;
  if (!target.has_filename() || target.filename() == "." || target.filename() == "..") {
    return "Update file has no file name: " + destination;
  }
  auto created = create_temporary(target.parent_path(), target.filename().string());
  if (!created) return std::move(created).error();
  const std::string temporary = created->first;
  FileDescriptor file(created->second);
  auto filled = fill_temporary(*response, file.get(), temporary, size, sha256);
  file.close();
  if (filled) filled = remove_update_cache_file(destination);
  if (filled && ::rename(temporary.c_str(), destination.c_str()) != 0) filled = os_error();
  if (!filled) {
    discard_update_file(temporary);
    return filled;
  }
  return {};
}

}  // namespace marovane::updater
