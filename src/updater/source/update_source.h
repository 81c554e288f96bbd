#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "updater/metadata/update_metadata.h"
#include "vqxs_http/http_client/http_client.h"

// Where updates come from: the release host and its download folder, the update-check
// service, the keys that may sign release metadata, and (for test tools only) where a host's
// connections really go. The daemon uses the built-in source and nothing it reads changes it.
namespace marovane::updater {

// The release repository's owner and repository path segments.
inline constexpr const char* kReleaseOwner = "marovane";
inline constexpr const char* kReleaseRepository = "marovane";

// The longest one request to the update-check service, or for a release's sidecar, may take,
// its body included: a silent server must not stall the updater for good.
inline constexpr std::chrono::seconds kUpdateRequestLimit{30};

struct UpdateSource {
  std::string release_host;
  std::string release_download_prefix;  // "https://" host "/marovane/marovane/releases/download/"
  std::string update_check_url;
  std::vector<TrustedUpdateKey> trusted_keys;
  vqxs_http::ConnectTo connect_to;
  // Tests shorten it against servers that never answer.
  std::chrono::milliseconds request_limit = kUpdateRequestLimit;

  // The same source for another release host, its download prefix following it.
  UpdateSource with_release_host(const std::string& host) const;
};

const UpdateSource& builtin_update_source();

// The download prefix of the release repository on `host`.
std::string release_download_prefix_for(const std::string& host);

}  // namespace marovane::updater
