#pragma once

#include <string>

#include "base/result.h"
#include "updater/metadata/update_metadata.h"
#include "updater/source/update_source.h"

namespace marovane::updater {

// From the update URL to the one artifact this machine may download: the release id and its
// version from the URL, the release's two sidecars from its download folder (the signature
// only after the metadata came), and their verification against the source's trusted keys.
vqx::Result<VerifiedUpdate, std::string> fetch_verified_update(const std::string& update_url,
                                                               const UpdateSelector& selector,
                                                               const UpdateSource& source);

// The package id the daemon accepts.
inline constexpr const char* kAllowedPackageId = "marovane";

}  // namespace marovane::updater
