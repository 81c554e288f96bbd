// Feeds arbitrary bytes as the signature sidecar of one fixed, genuine metadata sidecar. The
// record is read as the reader reads it; the verification may pass only for the one genuine
// signature, written in canonical Base64, whatever else the record holds around it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "updater/metadata/fuzz/fuzz_signing.h"

using namespace marovane::updater;

namespace {

// The metadata of release v1.6.0 that the signature sidecar is checked against.
const std::string kMetadata =
    R"({"schema_version":1,"app":"marovane","package_id":"marovane","version":"1.6.0","release_id":"v1.6.0",)"
    R"("published_at":"2025-06-01T00:00:00Z","signature_key_id":"marovane-fuzz-k01","artifacts":[{"platform":"macos",)"
    R"("arch":"x86_64","format":"dmg","url":"https://github.com/marovane/marovane/releases/download/v1.6.0/)"
    R"(Marovane-1.6.0.dmg","file_name":"Marovane-1.6.0.dmg","size":19,)"
    R"("sha256":"762f640daaf30821ce9cde48479cf56bf5fd7f46bc4d0431d3a76550487f634d"}]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string genuine = [] {
    const auto record = read_update_signature(fuzzing::bytes_of(fuzzing::signature_record(fuzzing::bytes_of(kMetadata))));
    if (!record) std::abort();
    return record->signature;
  }();
  const std::span<const std::uint8_t> signature(data, size);
  const auto record = read_update_signature(signature);
  const auto verified = verify_update_metadata(fuzzing::bytes_of(kMetadata), signature, fuzzing::verification());
  if (verified) {
    if (!record || record->signature != genuine || record->key_id != fuzzing::kKeyId) std::abort();
    if (verified->file_name != "Marovane-1.6.0.dmg" || verified->size != 19) std::abort();
  }
  return 0;
}
