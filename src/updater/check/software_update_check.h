#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "stream/asio.h"
#include "updater/release/release_checks.h"
#include "updater/source/update_source.h"

// The daemon's question to the update-check service: which release is the latest, and is it
// newer than this program. The finding is left in `software_update_url`.
namespace marovane::updater {

namespace asio = boost::asio;

// The version this program compares releases with.
inline constexpr const char* kProgramVersion = "1.5.5";

// The URL of a newer release, or "" when there is none; guarded by a lock of its own.
std::string software_update_url();
void set_software_update_url(std::string url);

// The request body: {"os":"macos","os_version":...,"arch":"x86_64","device_id":[...],
// "typ":"marovane-client"}, compact, in that order.
std::string version_check_request(std::string_view os_version, std::span<const std::uint8_t> device_id);

// The `url` of a reply: an object (other members skipped, "url" absent reads "") or an array
// of at most one string; the reader's error otherwise.
vqx::Result<std::string, std::string> read_version_check_response(std::string_view body);

// The fingerprints of the checks of one process. The first check sends one computed afresh;
// the map exists from then on, so the second computes one and keeps it, and every later check
// sends the kept bytes.
class DeviceFingerprintCache {
 public:
  using Compute = std::function<std::vector<std::uint8_t>()>;
  std::vector<std::uint8_t> fingerprint(const std::string& key, const Compute& compute);

 private:
  std::optional<std::map<std::string, std::vector<std::uint8_t>>> cache_;
};

// One check on a runtime of its own on the calling thread.
vqx::Result<void, std::string> run_update_check(const UpdateSource& source);

// The check: the request with this machine's facts, the reply's URL through the release checks,
// and the version comparison. Empties `software_update_url` on every failure.
asio::awaitable<vqx::Result<void, std::string>> check_software_update(const UpdateSource& source);

// The longest reply read: the release's sidecars' cap.
inline constexpr std::size_t kVersionCheckReplyCap = kSidecarSizeCap;

}  // namespace marovane::updater
