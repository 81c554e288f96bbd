#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// The signed update metadata of a release: the sidecar that lists the release's artifacts with
// their sizes and digests, and the detached Ed25519 signature record beside it. The metadata
// is verified over its raw bytes before it is parsed at all.
namespace marovane::updater {

// The ".sig" sidecar.
struct UpdateSignature {
  std::uint32_t schema_version = 0;
  std::string algorithm;
  std::string key_id;
  std::string signature;
};

// One downloadable file of a release.
struct UpdateArtifact {
  std::string platform;
  std::string arch;
  std::string format;
  std::string url;
  std::string file_name;
  std::uint64_t size = 0;
  std::string sha256;
};

// The "marovane-update.json" sidecar.
struct UpdateMetadata {
  std::uint32_t schema_version = 0;
  std::string app;
  std::string package_id;
  std::string version;
  std::string release_id;
  std::string published_at;
  std::string signature_key_id;
  std::vector<UpdateArtifact> artifacts;
};

struct TrustedUpdateKey {
  std::string key_id;
  std::string algorithm;  // "ed25519"
  std::array<std::uint8_t, 32> public_key{};
};

// The 28 bytes the signed message starts with, ahead of the metadata's bytes.
inline constexpr std::string_view kMetadataSigningPrefix = "marovane-update-metadata:v1\n";
static_assert(kMetadataSigningPrefix.size() == 28);

// Which artifact this machine takes.
struct UpdateSelector {
  std::string platform;
  std::string arch;
  std::string format;
};

// The daemon's selector: "macos", "x86_64", "dmg".
UpdateSelector macos_update_selector();

struct UpdateVerification {
  std::string expected_version;
  std::string expected_release_id;
  UpdateSelector selector;
  std::string allowed_package_id;
  std::vector<TrustedUpdateKey> trusted_keys;
  std::optional<std::string> expected_release_prefix;
};

// The one artifact the verified metadata offers this machine.
struct VerifiedUpdate {
  std::string version;
  std::string url;
  std::string file_name;
  std::string sha256;
  std::uint64_t size = 0;
};

// The sidecars' records read strictly from JSON text: an object with the named keys (others
// skipped, none missing or repeated) or an array of the values in declared order. The error is
// the reader's, with its position.
vqx::Result<UpdateSignature, std::string> read_update_signature(std::span<const std::uint8_t> bytes);
vqx::Result<UpdateMetadata, std::string> read_update_metadata(std::span<const std::uint8_t> bytes);

// The file-name rule of an artifact: one or more ASCII letters, digits, ".", "-" and "_", and
// neither "." nor "..".
bool is_valid_artifact_file_name(std::string_view name);

vqx::Result<UpdateArtifact, std::string> select_update_artifact(const std::vector<UpdateArtifact>& artifacts,
                                                                const UpdateSelector& selector);
vqx::Result<void, std::string> check_update_artifact(const UpdateArtifact& artifact,
                                                     const std::optional<std::string>& expected_release_prefix);

// The verification in its fixed order; the error names the first step that failed.
vqx::Result<VerifiedUpdate, std::string> verify_update_metadata(std::span<const std::uint8_t> metadata,
                                                                std::span<const std::uint8_t> signature,
                                                                const UpdateVerification& verification);

}  // namespace marovane::updater
