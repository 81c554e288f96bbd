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
#include "config/option_key_names.h"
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

namespace option_keys = vqx::config::option_keys;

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
  std::string chosen = vqx::config::LocalConfig::get_option(option_keys::kVideoSaveDirectory);
  if (!chosen.empty()) return chosen;
  return (std::filesystem::path(CoreRuntime::instance().homeDir()) / "Movies" / vqx::config::app_name()).string();
}

void defineStartup() {
  define<Op::main_start_ipc_url_server>([]() -> Json {
    // Other processes cannot reach this core; links come only through send_url_scheme.
    CoreRuntime::instance().linkServerStarted();
    return nullptr;
  });
  define<Op::cm_init>([]() -> Json {
    CoreRuntime::instance().connectionManagerStarted();
    return nullptr;
  });
  define<Op::main_device_id>([](const auto& args) -> Json {
    CoreRuntime::instance().setDeviceId(args.id);
    return nullptr;
  });
  define<Op::main_device_name>([](const auto& args) -> Json {
    CoreRuntime::instance().setDeviceName(args.name);
    return nullptr;
  });
  define<Op::main_set_home_dir>([](const auto& args) -> Json {
    CoreRuntime::instance().setHomeDir(args.home);
    return nullptr;
  });
  define<Op::main_init>([](const auto& args) -> Json {
    CoreRuntime::instance().windowStarted(args.appDir);
    return nullptr;
  });
  define<Op::main_get_home_dir>([]() -> Json { return CoreRuntime::instance().homeDir(); });
  define<Op::main_start_service>([]() -> Json {
    vqx::log::get("libmarovane")->info("service start asked; this build accepts no incoming connections");
    return nullptr;
  });
}

// The operations that report a build flag, with the flag's name in the build configuration.
struct BuildFlagOperation {
  Op operation;
  const char* flag;
};
constexpr BuildFlagOperation kBuildFlagOperations[] = {
    {Op::is_custom_client, "custom-client"},
    {Op::is_incoming_only, "incoming-only"},
    {Op::is_outgoing_only, "outgoing-only"},
    {Op::is_disable_ab, "disable-ab"},
    {Op::is_disable_account, "disable-account"},
    {Op::is_disable_group_panel, "disable-group-panel"},
    {Op::is_disable_settings, "disable-settings"},
};

void defineProgramFacts() {
  define<Op::main_get_app_name>([]() -> Json { return vqx::config::app_name(); });
  define<Op::main_get_app_name_sync>([]() -> Json { return vqx::config::app_name(); });
  define<Op::main_get_version>([]() -> Json { return MAROVANE_VERSION; });
  define<Op::main_get_build_date>([]() -> Json { return MAROVANE_BUILD_DATE; });
  define<Op::main_uri_prefix_sync>([]() -> Json { return lowered(vqx::config::app_name()) + "://"; });
  define<Op::main_video_save_directory>([]() -> Json { return videoSaveDirectory(); });

  // Every one of them reads the same way; the operation's argument record is empty.
  for (const auto& [operation, flag] : kBuildFlagOperations) {
    defineBehaviour(operation, [name = std::string(flag)](const Json&) -> Json { return testConfiguration()->flag(name); });
  }
}

void defineLanguageAndTheme() {
  define<Op::translate>([](const auto& args) -> Json {
    return translateKey(*testConfiguration(), args.name, vqx::config::LocalConfig::get_option(option_keys::kLang),
                        args.locale);
  });
  define<Op::main_get_langs>([]() -> Json { return languageList(); });
  define<Op::main_change_language>([](const auto& args) -> Json {
    sendGlobalEvent({{"name", "language"}, {"lang", args.lang}});
    return nullptr;
  });
  define<Op::main_change_theme>([](const auto& args) -> Json {
    sendGlobalEvent({{"name", "theme"}, {"dark", args.dark}});
    return nullptr;
  });
}

void defineConnectionManager() {
  define<Op::cm_get_config>([](const auto& args) -> Json {
    if (args.name != "hide_cm") return "";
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
