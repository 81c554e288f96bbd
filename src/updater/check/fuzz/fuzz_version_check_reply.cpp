// Feeds arbitrary bytes as the update-check service's reply. A URL read from it goes through
// the release checks the check applies: one that passes names a release id that is one plain
// path segment, and a version read from it is a positive version number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "updater/check/software_update_check.h"
#include "updater/release/release_checks.h"
#include "version/version.h"

using namespace marovane::updater;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const auto url = read_version_check_response(reply);
  if (!url) return 0;
  const auto release_id = validate_update_url(*url, builtin_update_source());
  if (!release_id) return 0;
  if (release_id->empty() || release_id->find_first_of("/?#\\%") != std::string::npos) std::abort();
  const auto version = stable_display_version(*release_id);
  if (!version) return 0;
  if (vqx::version::version_number(*version) <= 0) std::abort();
  return 0;
}
