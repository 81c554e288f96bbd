// The core's named values and commands (main_get_common, main_get_common_sync,
// main_set_common). The stand-in has no printer driver, no update server and no downloader:
// it answers those as absent, and refuses what would need them.

#include <string>
#include <string_view>

#include "behaviours/core_runtime.h"
#include "behaviours/define.h"
#include "behaviours/event_routing.h"
#include "behaviours/server_address.h"
#include "config/config.h"

namespace marovane::standin {

namespace {

using vqx::config::Config;

constexpr std::string_view kResolveApiServer = "resolve-api-server:";
constexpr std::string_view kVerifiedDownloadUrl = "verified-download-url-";
constexpr std::string_view kDownloadData = "download-data-";
constexpr const char* kNoUpdates = "this build cannot verify or download updates";

std::string truth(bool value) { return value ? "true" : "false"; }

// The API server that the typed values lead to, derived as for the stored ones.
std::string resolveApiServer(std::string_view typed) {
  try {
    const Json values = Json::parse(typed);
    if (!values.is_array() || values.size() != 2 || !values[0].is_string() || !values[1].is_string()) {
      return Json{{"error", "expected a list of the API server and the ID server"}}.dump();
    }
    return Json{{"url", accountServerAddress(values[0].get<std::string>(), values[1].get<std::string>())}}.dump();
  } catch (const Json::exception& error) {
    return Json{{"error", error.what()}}.dump();
  }
}

std::string commonValue(const std::string& key) {
  if (key == "permanent-password-set") return truth(Config::has_permanent_password());
  if (key == "local-permanent-password-set") return truth(Config::has_permanent_password() && !Config::uses_preset_password());
  if (key == "is-printer-installed" || key == "is-support-printer-driver") return truth(false);
  if (key == "transfer-job-id") return std::to_string(CoreRuntime::instance().nextTransferJobId());
  if (key.starts_with(kResolveApiServer)) return resolveApiServer(std::string_view(key).substr(kResolveApiServer.size()));
  if (key.starts_with(kVerifiedDownloadUrl)) return std::string("error:") + kNoUpdates;
  if (key.starts_with(kDownloadData)) return "error:Downloader not found";
  // Control permissions, the monitor layout mode and unknown keys: nothing to tell.
  return {};
}

void runCommand(const std::string& key, const std::string& value) {
  if (key == "download-new-version") {
    sendGlobalEvent({{"name", "download-new-version"}, {"error", kNoUpdates}});
  } else if (key == "update-me") {
    throw OperationFailure("UPDATE", kNoUpdates);
  } else if (key == "install-printer") {
    throw OperationFailure("PRINTER", "this build has no printer driver");
  }
  // "cancel-downloader" and "remove-downloader" find no downloader: nothing to do.
}

}  // namespace

void defineCommonValues() {
  define<Op::main_get_common>([](const auto& args) -> Json { return commonValue(args.key); });
  define<Op::main_get_common_sync>([](const auto& args) -> Json { return commonValue(args.key); });
  define<Op::main_set_common>([](const auto& args) -> Json {
    runCommand(args.key, args.value);
    return nullptr;
  });
}

}  // namespace marovane::standin
