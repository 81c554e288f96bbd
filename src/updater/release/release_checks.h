#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "updater/source/update_source.h"

// The update URL that the software-update check names is trusted only as the web page of one
// release tag of the fixed repository on the release host; the release id and its version come
// from it, and the release's signed sidecars from its download folder, each under a size cap.
namespace marovane::updater {

inline constexpr std::size_t kSidecarSizeCap = 1048576;
inline constexpr const char* kMetadataSidecarName = "marovane-update.json";

// The release id of a release tag URL on the source's release host.
vqx::Result<std::string, std::string> validate_update_url(const std::string& url, const UpdateSource& source);

// The release id without its leading "v": three decimal parts of at most 65535, not all zero.
vqx::Result<std::string, std::string> stable_display_version(const std::string& release_id);

// The places of one release's files.
struct ReleaseLocations {
  std::string download_folder;  // the download prefix, the release id, "/"
  std::string metadata_url;     // the folder and "marovane-update.json"
  std::string signature_url;    // the metadata URL and ".sig"
};
ReleaseLocations release_locations(const std::string& release_id, const UpdateSource& source);

// The sidecar's bytes, unparsed; fails on a status outside 200-299, or beyond 1 MiB.
vqx::Result<std::vector<std::uint8_t>, std::string> download_update_metadata(const std::string& url,
                                                                             const UpdateSource& source);

}  // namespace marovane::updater
