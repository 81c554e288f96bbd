#include "updater/fetch/fetch_verified_update.h"

#include "updater/release/release_checks.h"

namespace marovane::updater {

vqx::Result<VerifiedUpdate, std::string> fetch_verified_update(const std::string& update_url,
                                                               const UpdateSelector& selector,
                                                               const UpdateSource& source) {
  auto release_id = validate_update_url(update_url, source);
  if (!release_id) return vqx::failure(std::move(release_id).error());
  auto version = stable_display_version(*release_id);
  if (!version) return vqx::failure(std::move(version).error());
  const ReleaseLocations locations = release_locations(*release_id, source);
  auto metadata = download_update_metadata(locations.metadata_url, source);
  if (!metadata) return vqx::failure(std::move(metadata).error());
  auto signature = download_update_metadata(locations.signature_url, source);
  if (!signature) return vqx::failure(std::move(signature).error());
  UpdateVerification verification;
  verification.expected_version = *version;
  verification.expected_release_id = *release_id;
  verification.selector = selector;
  verification.allowed_package_id = kAllowedPackageId;
  verification.trusted_keys = source.trusted_keys;
  verification.expected_release_prefix = locations.download_folder;
  return verify_update_metadata(*metadata, *signature, verification);
}

}  // namespace marovane::updater
