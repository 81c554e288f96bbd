#include "behaviours/test_configuration.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "config/settings_map.h"
#include "config/settings_routing.h"
#include "log/log.h"
#include "vqx_common/testing/reset_hooks.h"

namespace marovane::standin {

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::pair<std::string, std::string>> textEntries(const Json& settings) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (!settings.is_object()) return entries;
  for (const auto& [key, value] : settings.items()) {
    if (value.is_string()) entries.emplace_back(key, value.get<std::string>());
  }
  return entries;
}

std::int64_t afterMs(const Json& entry) {
  const Json after = entry.value("after_ms", Json(0));
  return after.is_number() ? std::max<std::int64_t>(0, after.get<std::int64_t>()) : 0;
}

// [{"after_ms": n, "event": {...}}]; an entry without an event object is skipped.
std::vector<ScriptedEvent> scriptedEvents(const Json& list) {
  std::vector<ScriptedEvent> events;
  if (!list.is_array()) return events;
  for (const Json& entry : list) {
    if (!entry.is_object() || !entry.value("event", Json()).is_object()) continue;
    events.push_back({afterMs(entry), entry["event"]});
  }
  return events;
}

PeerConfiguration decodePeer(const Json& json) {
  PeerConfiguration peer;
  if (!json.is_object()) return peer;
  if (const auto it = json.find("platform"); it != json.end() && it->is_string()) peer.platform = it->get<std::string>();
  if (const auto it = json.find("version"); it != json.end() && it->is_string()) peer.version = it->get<std::string>();
  if (const auto it = json.find("displays"); it != json.end() && it->is_array()) peer.displays = *it;
  if (const auto it = json.find("cameras"); it != json.end() && it->is_array()) peer.cameras = *it;
  if (const auto it = json.find("fps"); it != json.end() && it->is_number_integer()) {
    peer.fps = std::max(0, it->get<int>());
  }
  if (const auto it = json.find("stamp"); it != json.end() && it->is_boolean()) peer.stamp = it->get<bool>();
  if (const auto it = json.find("toggles"); it != json.end() && it->is_object()) {
    for (const auto& [name, value] : it->items()) {
      if (value.is_boolean()) peer.toggles[name] = value.get<bool>();
    }
  }
  if (const auto it = json.find("flow"); it != json.end() && it->is_string()) peer.defaultFlow = *it != "none";
  if (const auto it = json.find("texture"); it != json.end() && it->is_string()) {
    if (*it == "pixelbuffer") peer.frames = FrameDelivery::PixelbufferTexture;
    if (*it == "gpu") peer.frames = FrameDelivery::GpuTexture;
  }
  if (const auto it = json.find("gpu_texture_render"); it != json.end() && it->is_boolean()) {
    peer.gpuTextureRender = it->get<bool>();
  }
  if (const auto it = json.find("audit_server"); it != json.end() && it->is_string()) peer.auditServer = *it;
  if (const auto it = json.find("shell"); it != json.end() && it->is_string()) peer.shell = *it;
  if (const auto it = json.find("codecs"); it != json.end() && it->is_object()) peer.codecs = *it;
  if (const auto it = json.find("resolutions"); it != json.end() && it->is_array()) peer.resolutions = *it;
  if (const auto it = json.find("platform_additions"); it != json.end() && it->is_object()) {
    peer.platformAdditions = *it;
  }
  if (const auto it = json.find("permissions"); it != json.end() && it->is_object()) {
    for (const auto& [name, value] : it->items()) {
      if (value.is_boolean()) peer.permissions[name] = value.get<bool>();
    }
  }
  if (const auto it = json.find("file_root"); it != json.end() && it->is_string()) peer.fileRoot = *it;
  if (const auto it = json.find("transfer_rate"); it != json.end() && it->is_number_integer()) {
    peer.transferRate = std::max<std::int64_t>(0, it->get<std::int64_t>());
  }
  peer.events = scriptedEvents(json.value("events", Json()));
  if (const auto it = json.find("password"); it != json.end() && it->is_string()) peer.password = *it;
  if (const auto it = json.find("2fa_code"); it != json.end() && it->is_string()) peer.twoFactorCode = *it;
  if (const auto it = json.find("os_login"); it != json.end() && it->is_object()) {
    peer.osLogin = OsLogin{it->value("user", std::string()), it->value("password", std::string())};
  }
  if (const auto it = json.find("trusted_devices"); it != json.end() && it->is_boolean()) peer.trustedDevices = *it;
  return peer;
}

std::vector<std::string> texts(const Json& list) {
  std::vector<std::string> values;
  if (!list.is_array()) return values;
  for (const Json& value : list) {
    if (value.is_string()) values.push_back(value.get<std::string>());
  }
  return values;
}

Json objects(const Json& list) {
  Json kept = Json::array();
  if (!list.is_array()) return kept;
  for (const Json& value : list) {
    if (value.is_object()) kept.push_back(value);
  }
  return kept;
}

HomeConfiguration decodeHome(const Json& json) {
  HomeConfiguration home;
  home.recentPeers = objects(json.value("recent_peers", Json()));
  home.favorites = texts(json.value("favorites", Json()));
  home.lanPeers = objects(json.value("lan_peers", Json()));
  home.recentIds = texts(json.value("recent_ids", Json()));
  home.onlinePeers = texts(json.value("online_peers", Json()));
  if (const auto it = json.find("core_error"); it != json.end() && it->is_string()) home.coreError = *it;
  if (const auto it = json.find("update"); it != json.end() && it->is_object()) {
    home.updateVersion = it->value("version", std::string());
    home.updateUrl = it->value("url", std::string());
    home.releasePrefix = it->value("release-prefix", std::string());
  }
  if (const auto it = json.find("install-source"); it != json.end() && it->is_string()) home.installSource = *it;
  if (const auto it = json.find("installed"); it != json.end() && it->is_boolean()) home.installed = *it;
  if (const auto it = json.find("installed_daemon"); it != json.end() && it->is_boolean()) home.installedDaemon = *it;
  if (const auto it = json.find("macos_permissions"); it != json.end() && it->is_object()) {
    for (const auto& [name, value] : it->items()) {
      if (!value.is_string()) continue;
      if (value == "denied") home.macosPermissions[name] = {false, std::nullopt};
      if (value == "after_prompt") home.macosPermissions[name] = {false, 0};
    }
  }
  if (const auto it = json.find("macos-permissions"); it != json.end() && it->is_object()) {
    std::optional<std::int64_t> grantAfter;
    if (const auto ms = it->find("grant-after-prompt-ms"); ms != it->end() && ms->is_number_integer()) {
      grantAfter = std::max<std::int64_t>(0, ms->get<std::int64_t>());
    }
    for (const char* name : {"screen-recording", "accessibility", "input-monitoring"}) {
      const auto value = it->find(name);
      if (value == it->end() || !value->is_boolean() || value->get<bool>()) continue;
      std::string key = name;
      std::replace(key.begin(), key.end(), '-', '_');
      home.macosPermissions[key] = {false, grantAfter};
    }
  }
  if (const auto it = json.find("connect_status"); it != json.end() && it->is_object()) {
    if (const auto n = it->find("status_num"); n != it->end() && n->is_number_integer()) home.statusNum = *n;
    if (const auto n = it->find("video_conn_count"); n != it->end() && n->is_number_integer()) home.videoConnCount = *n;
  }
  return home;
}

MachineConfiguration decodeMachine(const Json& json) {
  MachineConfiguration machine;
  auto flag = [&json](const char* name, bool& target) {
    if (const auto it = json.find(name); it != json.end() && it->is_boolean()) target = it->get<bool>();
  };
  if (const auto it = json.find("license"); it != json.end() && it->is_string()) machine.license = *it;
  flag("super_user_permission", machine.superUserPermission);
  flag("remote_mouse_input", machine.remoteMouseInput);
  flag("remove_wallpaper", machine.removeWallpaper);
  flag("audio_loopback", machine.audioLoopback);
  flag("has_vram", machine.hasVram);
  if (const auto it = json.find("privacy_mode_impls"); it != json.end() && it->is_array()) {
    for (const Json& pair : *it) {
      if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
        machine.privacyModeImpls.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
      }
    }
  }
  machine.soundInputs = texts(json.value("sound_inputs", Json()));
  return machine;
}

ControlledConfiguration decodeControlled(const Json& json) {
  ControlledConfiguration controlled;
  if (const auto it = json.find("incoming"); it != json.end() && it->is_array()) {
    for (const Json& entry : *it) {
      if (!entry.is_object() || !entry.value("client", Json()).is_object()) continue;
      controlled.incoming.push_back({afterMs(entry), entry["client"], scriptedEvents(entry.value("events", Json()))});
    }
  }
  if (const auto it = json.find("can_elevate"); it != json.end() && it->is_boolean()) controlled.canElevate = *it;
  return controlled;
}

SecurityConfiguration decodeSecurity(const Json& json) {
  SecurityConfiguration security;
  security.takenIds = texts(json.value("taken-ids", Json()));
  if (const auto it = json.find("2fa-secret"); it != json.end() && it->is_string()) security.twoFactorSecret = *it;
  if (const auto it = json.find("trusted-devices"); it != json.end() && it->is_array()) {
    for (const Json& entry : *it) {
      if (!entry.is_object()) continue;
      TrustedDeviceSeed seed{entry.value("id", std::string()), entry.value("name", std::string()),
                             entry.value("platform", std::string()), 0};
      if (const auto ms = entry.find("expires_in_ms"); ms != entry.end() && ms->is_number_integer()) {
        seed.expiresInMs = std::max<std::int64_t>(0, ms->get<std::int64_t>());
      }
      security.trustedDevices.push_back(std::move(seed));
    }
  }
  return security;
}

TestConfiguration decode(const Json& json) {
  TestConfiguration configuration;
  if (const auto flags = json.find("build-flags"); flags != json.end() && flags->is_object()) {
    for (const auto& [name, value] : flags->items()) {
      if (value.is_boolean()) configuration.buildFlags[name] = value.get<bool>();
    }
  }
  if (const auto languages = json.find("languages"); languages != json.end() && languages->is_array()) {
    for (const Json& entry : *languages) {
      if (!entry.is_object() || !entry.value("code", Json()).is_string()) continue;
      Language language{entry["code"].get<std::string>(), entry.value("name", std::string()), {}};
      for (const auto& [key, text] : textEntries(entry.value("texts", Json::object()))) language.texts[key] = text;
      configuration.languages.push_back(std::move(language));
    }
  }
  configuration.peer = decodePeer(json.value("peer", Json()));
  configuration.home = decodeHome(json);
  configuration.machine = decodeMachine(json);
  configuration.controlled = decodeControlled(json);
  configuration.security = decodeSecurity(json);
  vqx::config::route_settings(vqx::config::SettingsPass::Default, textEntries(json.value("default-settings", Json())));
  vqx::config::route_settings(vqx::config::SettingsPass::Override, textEntries(json.value("override-settings", Json())));
  return configuration;
}

TestConfiguration load() {
  const char* path = std::getenv(kConfigurationVariable);
  if (path == nullptr || *path == '\0') return {};
  try {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot open the file");
    const Json json = Json::parse(file);
    if (!json.is_object()) throw std::runtime_error("not a JSON object");
    return decode(json);
  } catch (const std::exception& error) {
    vqx::log::get("libmarovane")->error("Failed to load the stand-in configuration '{}': {}", path, error.what());
    return {};
  }
}

struct Cache {
  std::mutex mutex;  // guards configuration; held while the file is read and its settings routed
  std::shared_ptr<const TestConfiguration> configuration;
};

Cache& cache() {
  static auto* instance = new Cache;  // outlives the worker thread at exit
  return *instance;
}

}  // namespace

const Language* TestConfiguration::language(const std::string& code) const {
  for (const Language& language : languages) {
    if (language.code == code) return &language;
  }
  return nullptr;
}

std::shared_ptr<const TestConfiguration> testConfiguration() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  if (!c.configuration) c.configuration = std::make_shared<const TestConfiguration>(load());
  return c.configuration;
}

void forgetTestConfiguration() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  c.configuration.reset();
  vqx::config::clear_settings_maps_for_tests();
}

}  // namespace marovane::standin
