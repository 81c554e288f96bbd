// Start-up of each window, what the program tells about itself, its build flags, translation,
// language and theme changes, and the connection-manager switches.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "behaviours/core_runtime.h"
#include "behaviours/define.h"
#include "behaviours/event_routing.h"
#include "behaviours/test_configuration.h"
#include "behaviours/translation.h"
#include "config/app_name.h"
#include "config/local/local_config.h"
#include "config/temporary_password/temporary_password.h"
#include "log/log.h"

#ifndef MAROVANE_VERSION
#error "MAROVANE_VERSION must be defined by the build"
#endif
#ifndef MAROVANE_BUILD_DATE
#error "MAROVANE_BUILD_DATE must be defined by the build"
#endif

namespace marovane::standin {

namespace {

// Neither ready nor connecting: the stand-in reaches no rendezvous server. It has no
// incoming connections either.
constexpr const char* kConnectStatus = R"({"status_num":-1,"video_conn_count":0})";

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

std::string languageList() {
  Json list = Json::array();
  for (const Language& language : testConfiguration()->languages) list.push_back({language.code, language.name});
  return list.dump();
}

std::string videoSaveDirectory() {
  std::string chosen = vqx::config::LocalConfig::get_option("video-save-directory");
  if (!chosen.empty()) return chosen;
  return (std::filesystem::path(CoreRuntime::instance().homeDir()) / "Movies" / vqx::config::app_name()).string();
}

void defineStartup() {
  define("main_start_ipc_url_server", [](const Json&) -> Json {
    // Other processes cannot reach this core; links come only through send_url_scheme.
    CoreRuntime::instance().linkServerStarted();
    return nullptr;
  });
  define("cm_init", [](const Json&) -> Json {
    CoreRuntime::instance().connectionManagerStarted();
    return nullptr;
  });
  define("main_device_id", [](const Json& args) -> Json {
    CoreRuntime::instance().setDeviceId(textArg(args, "id"));
    return nullptr;
  });
  define("main_device_name", [](const Json& args) -> Json {
    CoreRuntime::instance().setDeviceName(textArg(args, "name"));
    return nullptr;
  });
  define("main_set_home_dir", [](const Json& args) -> Json {
    CoreRuntime::instance().setHomeDir(textArg(args, "home"));
    return nullptr;
  });
  define("main_init", [](const Json& args) -> Json {
    CoreRuntime::instance().windowStarted(textArg(args, "appDir"));
    return nullptr;
  });
  define("main_get_home_dir", [](const Json&) -> Json { return CoreRuntime::instance().homeDir(); });
  define("main_start_service", [](const Json&) -> Json {
    vqx::log::get("libmarovane")->info("service start asked; this build accepts no incoming connections");
    return nullptr;
  });
  define("main_get_connect_status", [](const Json&) -> Json { return kConnectStatus; });
}

void defineProgramFacts() {
  define("main_get_app_name", [](const Json&) -> Json { return vqx::config::app_name(); });
  define("main_get_app_name_sync", [](const Json&) -> Json { return vqx::config::app_name(); });
  define("main_get_version", [](const Json&) -> Json { return MAROVANE_VERSION; });
  define("main_get_build_date", [](const Json&) -> Json { return MAROVANE_BUILD_DATE; });
  define("main_uri_prefix_sync", [](const Json&) -> Json { return lowered(vqx::config::app_name()) + "://"; });
  define("main_get_software_update_url", [](const Json&) -> Json {
    // No update server to ask: no newer release is known.
    sendGlobalEvent({{"name", "check_software_update_finish"}, {"url", ""}});
    return nullptr;
  });
  define("main_video_save_directory", [](const Json&) -> Json { return videoSaveDirectory(); });

  for (const char* flag : {"custom-client", "incoming-only", "outgoing-only", "disable-ab", "disable-account",
                           "disable-group-panel", "disable-settings"}) {
    std::string operation = "is_" + std::string(flag);
    std::replace(operation.begin(), operation.end(), '-', '_');
    define(operation, [name = std::string(flag)](const Json&) -> Json { return testConfiguration()->flag(name); });
  }
}

void defineLanguageAndTheme() {
  define("translate", [](const Json& args) -> Json {
    return translateKey(*testConfiguration(), textArg(args, "name"), vqx::config::LocalConfig::get_option("lang"),
                        textArg(args, "locale"));
  });
  define("main_get_langs", [](const Json&) -> Json { return languageList(); });
  define("main_change_language", [](const Json& args) -> Json {
    sendGlobalEvent({{"name", "language"}, {"lang", textArg(args, "lang")}});
    return nullptr;
  });
  define("main_change_theme", [](const Json& args) -> Json {
    sendGlobalEvent({{"name", "theme"}, {"dark", textArg(args, "dark")}});
    return nullptr;
  });
}

void defineConnectionManager() {
  define("cm_get_config", [](const Json& args) -> Json {
    if (textArg(args, "name") != "hide_cm") return "";
    return vqx::config::hide_cm_allowed() ? "true" : "false";
  });
}

}  // namespace

void defineStartupAndStatus() {
  defineStartup();
  defineProgramFacts();
  defineLanguageAndTheme();
  defineConnectionManager();
}

}  // namespace marovane::standin
