#include "installer/release_check.h"

#include <memory>

#include "behaviours/test_configuration.h"
#include "shell_behaviours/curl_library.h"
#include "url/url.h"

namespace marovane::standin {

namespace {

constexpr long kConnectSeconds = 10;
constexpr long kHeadSeconds = 20;

bool webScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

std::optional<std::string> refusedRelease(const std::string& url, const std::string& prefix) {
  if (prefix.empty()) return "This build names no release server";
  auto base = vqx::url::parse(prefix);
  if (!base || !webScheme(base->scheme) || !base->host) return "The build's release prefix is no web address";
  auto release = vqx::url::parse(url);
  if (!release || !webScheme(release->scheme) || !release->host) return "The download URL is no web address";
  if (!release->username.empty() || !release->password.empty()) return "The download URL carries user information";
  std::string basePath = base->path;
  if (basePath.empty() || basePath.back() != '/') basePath += '/';
  const bool sameOrigin = release->scheme == base->scheme && *release->host == *base->host && release->port == base->port;
  if (!sameOrigin || !release->path.starts_with(basePath) || release->path.size() == basePath.size()) {
    return "The download URL is not a release of this product";
  }
  return std::nullopt;
}

vqx::Result<std::int64_t, std::string> releaseSize(const std::string& url) {
  const CurlLibrary* lib = curlLibrary();
  if (lib == nullptr) return std::string("Cannot create an HTTP transfer");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(lib->easyInit(), lib->easyCleanup);
  if (!curl) return std::string("Cannot create an HTTP transfer");
  CURL* handle = curl.get();
  lib->easySetopt(handle, CURLOPT_URL, url.c_str());
  lib->easySetopt(handle, CURLOPT_NOBODY, 1L);
  lib->easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
  lib->easySetopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  lib->easySetopt(handle, CURLOPT_TIMEOUT, kHeadSeconds);
  lib->easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Proxy settings of the environment are not the core's: its requests go direct here.
  lib->easySetopt(handle, CURLOPT_PROXY, "");
  const CURLcode result = lib->easyPerform(handle);
  if (result != CURLE_OK) return std::string(lib->easyStrerror(result));
  long status = 0;
  lib->easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return "The release server answered " + std::to_string(status);
  curl_off_t length = -1;
  lib->easyGetinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length < 0) return std::string("The release server gives no size for the download");
  return std::int64_t{length};
}

std::string verifiedDownloadUrl(const std::string& url) {
  if (auto refused = refusedRelease(url, testConfiguration()->home.releasePrefix)) return "error:" + *refused;
  auto size = releaseSize(url);
  if (!size) return "error:" + size.error();
  return url;
}

}  // namespace marovane::standin
