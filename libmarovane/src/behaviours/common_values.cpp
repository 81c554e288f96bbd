// The core's named values and commands (main_get_common, main_get_common_sync,
// main_set_common). Releases are verified, downloaded and installed by the installer's
// downloads; the stand-in has no printer driver and answers it as absent.

#include <string>
#include <string_view>

#include "behaviours/core_runtime.h"
#include "behaviours/define.h"
#include "behaviours/event_routing.h"
#include "behaviours/server_address.h"
#include "config/config.h"
#include "installer/installation.h"
#include "installer/release_check.h"
#include "installer/update_downloads.h"

namespace marovane::standin {

namespace {

using vqx::config::Config;

constexpr std::string_view kResolveApiServer = "resolve-api-server:";
constexpr std::string_view kVerifiedDownloadUrl = "verified-download-url-";
constexpr std::string_view kDownloadData = "download-data-";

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
  if (key.starts_with(kVerifiedDownloadUrl)) return verifiedDownloadUrl(key.substr(kVerifiedDownloadUrl.size()));
  if (key.starts_with(kDownloadData)) return UpdateDownloads::instance().data(key.substr(kDownloadData.size()));
  // Control permissions, the monitor layout mode and unknown keys: nothing to tell.
  return {};
}

void runCommand(const std::string& key, const std::string& value) {
  if (key == "download-new-version") {
    auto started = UpdateDownloads::instance().start(value);
    sendGlobalEvent(started ? Json{{"name", "download-new-version"}, {"id", *started}}
                            : Json{{"name", "download-new-version"}, {"error", started.error()}});
  } else if (key == "cancel-downloader") {
    UpdateDownloads::instance().cancel(value);
  } else if (key == "remove-downloader") {
    UpdateDownloads::instance().remove(value);
  } else if (key == "update-me") {
    auto installed = UpdateDownloads::instance().install(value, Installation::instance().installPath());
    sendGlobalEvent(installed ? Json{{"name", "update-me"}} : Json{{"name", "update-me"}, {"error", installed.error()}});
  } else if (key == "install-printer") {
    throw OperationFailure("PRINTER", "this build has no printer driver");
  }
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
