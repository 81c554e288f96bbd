// Feeds arbitrary bytes as a release's metadata sidecar. They are read as the reader reads
// them, and also signed with the fuzzers' own key, so that every check after the signature
// runs on them: metadata that passes names exactly one artifact a daemon may fetch, a safe file
// name with a well-formed digest at an https URL (under the release's folder when one is set).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "updater/download/update_download.h"
#include "updater/metadata/fuzz/fuzz_signing.h"
#include "url/url.h"

using namespace marovane::updater;

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void check_verified(const VerifiedUpdate& verified, bool prefixed) {
  if (verified.version != "1.6.0") std::abort();
  if (!is_valid_artifact_file_name(verified.file_name) || !is_safe_file_name(verified.file_name)) std::abort();
  if (verified.sha256.size() != 64) std::abort();
  for (const char c : verified.sha256) {
    if (!is_hex(c)) std::abort();
  }
  if (prefixed && verified.url != std::string(fuzzing::kReleasePrefix) + verified.file_name) std::abort();
  const auto url = vqx::url::parse(verified.url);
  if (!url || url->query || url->fragment) std::abort();
  if (!prefixed && (url->scheme != "https" || !url->username.empty() || !url->password.empty())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> metadata(data, size);
  if (auto read = read_update_metadata(metadata); read) {
    for (const UpdateArtifact& artifact : read->artifacts) (void)check_update_artifact(artifact, std::nullopt);
    (void)select_update_artifact(read->artifacts, macos_update_selector());
  }
  const std::string signature = fuzzing::signature_record(metadata);
  for (const bool prefixed : {true, false}) {
    const auto verified = verify_update_metadata(metadata, fuzzing::bytes_of(signature), fuzzing::verification(prefixed));
    if (verified) check_verified(*verified, prefixed);
  }
  return 0;
}
