#include "updater/release/release_checks.h"

#include "updater/download/update_download.h"
#include "url/url.h"
#include "version/version.h"

namespace marovane::updater {
namespace {

using TextResult = vqx::Result<std::string, std::string>;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// The authority of the text as written, after its user information: a ":" there is a port,
// also one the parsed URL drops for being the default.
bool raw_authority_has_colon(const std::string& text) {
  const auto scheme_end = text.find("://");
  if (scheme_end == std::string::npos) return false;
  const std::string rest = text.substr(scheme_end + 3);
  const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
  const auto at = authority.rfind('@');
  const std::string host_port = at == std::string::npos ? authority : authority.substr(at + 1);
  return host_port.find(':') != std::string::npos;
}

}  // namespace

vqx::Result<std::string, std::string> validate_update_url(const std::string& text, const UpdateSource& source) {
  const auto url = vqx::url::parse(text);
  if (!url) return TextResult::failure(std::string(vqx::url::describe(url.error())));
  if (url->scheme != "https" || !url->host || url->host->serialize() != source.release_host) {
    return TextResult::failure("Update URL is not a GitHub HTTPS release URL: " + text);
  }
  const std::string credentials_or_port = "Update URL must not contain credentials or an explicit port: " + text;
  if (raw_authority_has_colon(text)) return TextResult::failure(credentials_or_port);
  if (url->port || !url->username.empty() || !url->password.empty()) return TextResult::failure(credentials_or_port);
  if (url->query || url->fragment) return TextResult::failure("Update URL must not contain query or fragment: " + text);
  if (url->path.empty() || url->path.front() != '/') return TextResult::failure("Update URL has no path: " + text);
  const auto segments = split(url->path.substr(1), '/');
  const bool shaped = (segments.size() == 5 || (segments.size() == 6 && segments[5].empty())) &&
                      segments[0] == kReleaseOwner && segments[1] == kReleaseRepository &&
                      segments[2] == "releases" && segments[3] == "tag";
  if (!shaped) return TextResult::failure("Update URL is not a Marovane release tag URL: " + text);
  const std::string& release_id = segments[4];
  if (release_id.empty() || release_id == "." || release_id == ".." ||
      release_id.find_first_of(" #/?\\%") != std::string::npos) {
    return TextResult::failure("Update URL has no release id: " + text);
  }
  return TextResult::success(release_id);
}

vqx::Result<std::string, std::string> stable_display_version(const std::string& release_id) {
  const std::string version = release_id.starts_with("v") ? release_id.substr(1) : release_id;
  const auto parts = split(version, '.');
  bool stable = parts.size() == 3;
  for (const std::string& part : parts) {
    if (!stable) break;
    stable = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    if (stable) {
      // Leading zeros are allowed; the value must fit 0 to 65535.
      const auto digits = part.find_first_not_of('0');
      stable = digits == std::string::npos || (part.size() - digits <= 5 && std::stoul(part.substr(digits)) <= 65535);
    }
  }
  if (!stable) return TextResult::failure("Release id is not a stable display version: " + release_id);
  if (vqx::version::version_number(version) <= 0) {
    return TextResult::failure("Release id has invalid display version: " + release_id);
  }
  return TextResult::success(version);
}

ReleaseLocations release_locations(const std::string& release_id, const UpdateSource& source) {
  ReleaseLocations locations;
  locations.download_folder = source.release_download_prefix + release_id + "/";
  locations.metadata_url = locations.download_folder + kMetadataSidecarName;
  locations.signature_url = locations.metadata_url + ".sig";
  return locations;
}

vqx::Result<std::vector<std::uint8_t>, std::string> download_update_metadata(const std::string& url,
                                                                             const UpdateSource& source) {
  auto client = build_strict_https_client(url, source.connect_to);
  if (!client) return std::move(client).error();
  vqxs_http::HttpRequest request;
  request.url = url;
  request.timeout = source.request_limit;
  auto response = client->send(std::move(request));
  if (!response) return response.error().message;
  if (response->status() < 200 || response->status() > 299) {
    return "Failed to download update metadata sidecar: " + vqxs_http::status_text(response->status());
  }
  // One byte beyond the cap is read, so that a body just too long is seen; the announced
  // length is not trusted.
  auto body = response->read_to_end(kSidecarSizeCap + 1);
  if (!body) return body.error().message;
  if (body->size() > kSidecarSizeCap) {
    return "Update metadata sidecar exceeds maximum allowed size of " + std::to_string(kSidecarSizeCap) + " bytes";
  }
  return std::move(*body);
}

}  // namespace marovane::updater
