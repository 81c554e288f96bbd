#include "updater/metadata/update_metadata.h"

#include <sodium.h>

#include "base/base64.h"
#include "base/sodium_ready.h"
#include "base/utf8.h"
#include "ipc/json/capture.h"
#include "ipc/json/record.h"
#include "url/url.h"

namespace marovane::ipc::json {

template <>
struct RecordFields<updater::UpdateSignature> {
  using T = updater::UpdateSignature;
  static constexpr auto list = std::tuple{field("schema_version", &T::schema_version), field("algorithm", &T::algorithm),
                                          field("key_id", &T::key_id), field("signature", &T::signature)};
};

template <>
struct RecordFields<updater::UpdateArtifact> {
  using T = updater::UpdateArtifact;
  static constexpr auto list =
      std::tuple{field("platform", &T::platform), field("arch", &T::arch),   field("format", &T::format),
                 field("url", &T::url),           field("file_name", &T::file_name), field("size", &T::size),
                 field("sha256", &T::sha256)};
};

template <>
struct RecordFields<updater::UpdateMetadata> {
  using T = updater::UpdateMetadata;
  static constexpr auto list =
      std::tuple{field("schema_version", &T::schema_version), field("app", &T::app),
                 field("package_id", &T::package_id),         field("version", &T::version),
                 field("release_id", &T::release_id),         field("published_at", &T::published_at),
                 field("signature_key_id", &T::signature_key_id), field("artifacts", &T::artifacts)};
};

template <>
struct Codec<updater::UpdateArtifact> {
  static updater::UpdateArtifact read(Reader& reader) {
    return read_plain_record<updater::UpdateArtifact>(reader, "UpdateArtifact");
  }
};

}  // namespace marovane::ipc::json

namespace marovane::updater {
namespace {

constexpr std::string_view kAlgorithm = "ed25519";
constexpr std::string_view kApp = "marovane";

// One record from a whole document: the value, then only blanks.
template <class T>
vqx::Result<T, std::string> read_document(std::span<const std::uint8_t> bytes, std::string_view name) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!vqx::is_valid_utf8(text)) return vqx::failure("invalid UTF-8 in the document");
  auto read = ipc::json::capture([&] {
    ipc::json::Reader reader(text);
    T value = ipc::json::read_plain_record<T>(reader, name);
    reader.finish();
    return value;
  });
  if (!read) return vqx::failure(read.error().text());
  return std::move(*read);
}

std::string with_cause(std::string_view message, const std::string& cause) { return std::string(message) + ": " + cause; }

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

UpdateSelector macos_update_selector() { return {"macos", "x86_64", "dmg"}; }

vqx::Result<UpdateSignature, std::string> read_update_signature(std::span<const std::uint8_t> bytes) {
  return read_document<UpdateSignature>(bytes, "UpdateSignature");
}

vqx::Result<UpdateMetadata, std::string> read_update_metadata(std::span<const std::uint8_t> bytes) {
  return read_document<UpdateMetadata>(bytes, "UpdateMetadata");
}

bool is_valid_artifact_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == '-' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

vqx::Result<UpdateArtifact, std::string> select_update_artifact(const std::vector<UpdateArtifact>& artifacts,
                                                                const UpdateSelector& selector) {
  const UpdateArtifact* chosen = nullptr;
  for (const UpdateArtifact& artifact : artifacts) {
    if (artifact.platform != selector.platform || artifact.arch != selector.arch || artifact.format != selector.format) {
      continue;
    }
    if (chosen != nullptr) return vqx::failure("multiple matching update artifacts found");
    chosen = &artifact;
  }
  if (chosen == nullptr) return vqx::failure("matching update artifact not found");
  return *chosen;
}

vqx::Result<void, std::string> check_update_artifact(const UpdateArtifact& artifact,
                                                     const std::optional<std::string>& expected_release_prefix) {
  if (!is_valid_artifact_file_name(artifact.file_name)) return vqx::failure("invalid update artifact file name");
  if (artifact.sha256.size() != 64 || !std::all_of(artifact.sha256.begin(), artifact.sha256.end(), is_hex_digit)) {
    return vqx::failure("invalid update artifact sha256");
  }
  const auto url = vqx::url::parse(artifact.url);
  if (!url) return vqx::failure(with_cause("invalid update artifact URL", std::string(vqx::url::describe(url.error()))));
  if (url->query || url->fragment) return vqx::failure("update artifact URL must not contain query or fragment");
  if (expected_release_prefix) {
    if (artifact.url != *expected_release_prefix + artifact.file_name) {
      return vqx::failure("update artifact URL is outside expected release prefix");
    }
  } else if (url->scheme != "https" || !url->host || url->host->type == vqx::url::Host::Type::Empty ||
             !url->username.empty() || !url->password.empty()) {
    return vqx::failure("signed update artifact URL must be an HTTPS URL without credentials");
  }
  if (url->path.empty() || url->path.front() != '/') return vqx::failure("update artifact URL has no basename");
  if (url->path.substr(url->path.rfind('/') + 1) != artifact.file_name) {
    return vqx::failure("update artifact URL basename mismatch");
  }
  return {};
}

vqx::Result<VerifiedUpdate, std::string> verify_update_metadata(std::span<const std::uint8_t> metadata_bytes,
                                                                std::span<const std::uint8_t> signature_bytes,
                                                                const UpdateVerification& verification) {
  auto signature = read_update_signature(signature_bytes);
  if (!signature) return vqx::failure(with_cause("invalid update signature JSON", signature.error()));
  if (signature->schema_version != 1) return vqx::failure("unsupported update signature schema version");
  if (signature->algorithm != kAlgorithm) return vqx::failure("unsupported update signature algorithm");
  const auto decoded = vqx::decode_base64(signature->signature);
  if (!decoded) return vqx::failure(with_cause("invalid update signature base64", "not canonical standard Base64"));
  if (decoded->size() != crypto_sign_BYTES || vqx::encode_base64(*decoded) != signature->signature) {
    return vqx::failure("invalid update signature length or encoding");
  }
  // The top three bits of an Ed25519 signature's last byte are always clear.
  if ((*decoded)[63] >= 32) return vqx::failure("invalid update signature bytes");
  const TrustedUpdateKey* key = nullptr;
  for (const TrustedUpdateKey& candidate : verification.trusted_keys) {
    if (candidate.key_id == signature->key_id && candidate.algorithm == signature->algorithm) {
      key = &candidate;
      break;
    }
  }
  if (key == nullptr) return vqx::failure("unsupported update signature key");

  vqx::ensure_sodium_ready();
  std::vector<std::uint8_t> message(kMetadataSigningPrefix.begin(), kMetadataSigningPrefix.end());
  message.insert(message.end(), metadata_bytes.begin(), metadata_bytes.end());
  if (crypto_sign_verify_detached(decoded->data(), message.data(), message.size(), key->public_key.data()) != 0) {
    return vqx::failure("invalid update metadata signature");
  }

  // Only signed bytes reach the reader.
  auto metadata = read_update_metadata(metadata_bytes);
  if (!metadata) return vqx::failure(with_cause("invalid update metadata JSON", metadata.error()));
  if (metadata->schema_version != 1) return vqx::failure("unsupported update metadata schema version");
  if (metadata->signature_key_id != signature->key_id) return vqx::failure("update metadata signature key id mismatch");
  if (metadata->app != kApp) return vqx::failure("update metadata app mismatch");
  if (metadata->package_id != verification.allowed_package_id) {
    return vqx::failure("update metadata package id is not allowed");
  }
  if (metadata->version != verification.expected_version) return vqx::failure("update metadata version mismatch");
  if (metadata->release_id != verification.expected_release_id) return vqx::failure("update metadata release id mismatch");
  for (const UpdateArtifact& artifact : metadata->artifacts) {
    if (!is_valid_artifact_file_name(artifact.file_name)) return vqx::failure("invalid update artifact file name");
  }
  auto artifact = select_update_artifact(metadata->artifacts, verification.selector);
  if (!artifact) return vqx::failure(std::move(artifact).error());
  if (auto checked = check_update_artifact(*artifact, verification.expected_release_prefix); !checked) {
    return vqx::failure(std::move(checked).error());
  }
  return VerifiedUpdate{metadata->version, artifact->url, artifact->file_name, artifact->sha256, artifact->size};
}

}  // namespace marovane::updater
