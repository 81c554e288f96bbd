// The option stores, as the UI reaches them: core options in Config2, local options in
// LocalConfig, the other scopes in the stand-in's own option file; built-in options and fixed
// flags from the option maps that the build configuration fills; the process environment; the
// proxy record; the server addresses.

#include <cstdlib>
#include <map>
#include <string>

#include "behaviours/define.h"
#include "behaviours/home_state.h"
#include "behaviours/option_file.h"
#include "behaviours/security_settings.h"
#include "behaviours/server_address.h"
#include "config/config.h"
#include "config/local/local_config.h"
#include "config/option_key_names.h"
#include "config/rendezvous.h"
#include "config/settings_map.h"

namespace marovane::standin {

namespace {

using vqx::config::Config;
using vqx::config::LocalConfig;
namespace option_keys = vqx::config::option_keys;
using Scope = OptionFile::Scope;

Json optionsObject() {
  Json options = Json::object();
  for (const auto& [key, value] : Config::get_options()) options[key] = value;
  return options;
}

// A key is fixed when the build forces its value in any scope.
bool isFixed(const std::string& key) {
  return vqx::config::override_settings().contains(key) || vqx::config::override_local_settings().contains(key) ||
         vqx::config::override_display_settings().contains(key);
}

// What a new session starts with when neither the user nor the build chose a default.
const std::map<std::string, std::string>& coreDisplayDefaults() {
  static const auto* defaults = new std::map<std::string, std::string>{
      {std::string(option_keys::kViewStyle), "original"},
      {std::string(option_keys::kScrollStyle), "scrollauto"},
      {std::string(option_keys::kImageQuality), "balanced"},
      {std::string(option_keys::kCodecPreference), "auto"},
      {std::string(option_keys::kCustomImageQuality), "50"},
      {std::string(option_keys::kCustomFps), "30"},
      {std::string(option_keys::kTrackpadSpeed), "100"},
      {std::string(option_keys::kEnableFileCopyPaste), "Y"},
  };
  return *defaults;
}

std::string userDefault(const std::string& key) {
  const auto stored = OptionFile::instance().entries(Scope::UserDefault, {});
  if (auto value = vqx::config::get_or(vqx::config::override_display_settings(), stored,
                                       vqx::config::default_display_settings(), key)) {
    return *value;
  }
  const auto builtIn = coreDisplayDefaults().find(key);
  return builtIn == coreDisplayDefaults().end() ? std::string() : builtIn->second;
}

void setUserDefault(const std::string& key, const std::string& value) {
  // A forced value or one equal to the default is not stored, so the default can still move.
  const bool worthStoring = vqx::config::option_needs_storing(vqx::config::override_display_settings(), key,
                                                              vqx::config::default_display_settings(), value);
  OptionFile::instance().set(Scope::UserDefault, {}, key, worthStoring ? value : std::string());
}

Json socksList() {
  Json list = Json::array();
  if (auto socks = Config::get_socks()) list = Json::array({socks->proxy, socks->username, socks->password});
  return list;
}

void setSocks(const std::string& proxy, const std::string& username, const std::string& password) {
  if (proxy.empty() && username.empty() && password.empty()) {
    Config::set_socks(std::nullopt);
  } else {
    Config::set_socks(vqx::config::Socks5Server{proxy, username, password});
  }
}

bool usesPublicServer() {
  return Config::get_option(option_keys::kCustomRendezvousServer).empty() &&
         vqx::config::brand_rendezvous_server().get().empty();
}

std::string environmentValue(const std::string& key) {
  const char* value = std::getenv(key.c_str());
  return value == nullptr ? std::string() : std::string(value);
}

// A peer's option; its alias is the recent record's until one is stored.
std::string storedPeerOption(const std::string& id, const std::string& key) {
  std::string value = OptionFile::instance().get(Scope::Peer, id, key);
  if (value.empty() && key == "alias") value = recentPeerAlias(id);
  return value;
}

}  // namespace

void storePeerOption(const std::string& peerId, const std::string& key, const std::string& value) {
  OptionFile::instance().set(Scope::Peer, peerId, key, value);
}

void defineOptionScopes() {
  define<Op::main_get_option>([](const auto& args) -> Json { return Config::get_option(args.key); });
  define<Op::main_get_option_sync>([](const auto& args) -> Json { return Config::get_option(args.key); });
  define<Op::main_set_option>([](const auto& args) -> Json {
    setCoreOption(args.key, args.value);
    return nullptr;
  });
  define<Op::main_get_options>([]() -> Json {
    return optionsObject().dump(-1, ' ', false, Json::error_handler_t::replace);
  });

  define<Op::main_get_local_option>([](const auto& args) -> Json { return LocalConfig::get_option(args.key); });
  define<Op::main_set_local_option>([](const auto& args) -> Json {
    LocalConfig::set_option(args.key, args.value);
    return nullptr;
  });

  // Keys: the UI forwards every key ("Input source 2") unless a test picked the other source;
  // the choice lives in the local option "input-source".
  define<Op::main_supported_input_source>([]() -> Json {
    return R"([["Input source 1","Input source 1"],["Input source 2","Input source 2"]])";
  });
  define<Op::main_get_input_source>([]() -> Json {
    const std::string source = LocalConfig::get_option("input-source");
    return source.empty() ? std::string("Input source 2") : source;
  });
  define<Op::main_set_input_source>([](const auto& args) -> Json {
    LocalConfig::set_option("input-source", args.value);
    return nullptr;
  });
  define<Op::main_get_default_keyboard_shortcuts>([]() -> Json {
    return R"([{"action":"send_ctrl_alt_del","key":"delete","mods":["ctrl","alt"]},)"
           R"({"action":"reset_canvas","key":"r","mods":["primary","alt"]},)"
           R"({"action":"switch_display_next","key":"arrow_right","mods":["primary","alt"]},)"
           R"({"action":"toggle_fullscreen","key":"f","mods":["primary","ctrl"]}])";
  });
  // The stand-in matches no bindings itself; the journal shows the reload.
  define<Op::main_reload_keyboard_shortcuts>([]() -> Json { return nullptr; });

  define<Op::main_get_peer_option>([](const auto& args) -> Json { return storedPeerOption(args.id, args.key); });
  define<Op::main_get_peer_option_sync>([](const auto& args) -> Json { return storedPeerOption(args.id, args.key); });
  define<Op::main_set_peer_option>([](const auto& args) -> Json {
    storePeerOption(args.id, args.key, args.value);
    return nullptr;
  });
  define<Op::main_get_peer_ui_option_sync>(
      [](const auto& args) -> Json { return OptionFile::instance().get(Scope::PeerUi, args.id, args.k); });
  define<Op::main_set_peer_ui_option_sync>([](const auto& args) -> Json {
    OptionFile::instance().set(Scope::PeerUi, args.id, args.k, args.v);
    return nullptr;
  });

  define<Op::main_get_user_default_option>([](const auto& args) -> Json { return userDefault(args.key); });
  define<Op::main_set_user_default_option>([](const auto& args) -> Json {
    setUserDefault(args.key, args.value);
    return nullptr;
  });

  define<Op::main_get_buildin_option>(
      [](const auto& args) -> Json { return vqx::config::builtin_settings().get(args.key).value_or(""); });
  define<Op::main_is_option_fixed>([](const auto& args) -> Json { return isFixed(args.key); });

  define<Op::main_get_env>([](const auto& args) -> Json { return environmentValue(args.key); });
  define<Op::main_set_env>([](const auto& args) -> Json {
    if (args.key.empty() || args.key.find('=') != std::string::npos) {
      throw OperationFailure("ENV", "invalid variable name");
    }
    ::setenv(args.key.c_str(), args.value.c_str(), 1);
    return nullptr;
  });

  define<Op::main_get_socks>([]() -> Json { return socksList(); });
  define<Op::main_set_socks>([](const auto& args) -> Json {
    setSocks(args.proxy, args.username, args.password);
    return nullptr;
  });
  define<Op::main_get_proxy_status>([]() -> Json {
    auto socks = Config::get_socks();
    return socks.has_value() && !socks->proxy.empty();
  });

  define<Op::main_get_api_server>([]() -> Json { return accountServerAddress(); });
  define<Op::main_test_if_valid_server>([](const auto& args) -> Json { return checkServerAddress(args.server); });
  define<Op::main_is_using_public_server>([]() -> Json { return usesPublicServer(); });
}

}  // namespace marovane::standin
