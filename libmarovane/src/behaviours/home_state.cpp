// What the home page asks of the core: this machine's ID and one-time password, the permanent
// password, the peer lists with their online state and their removals, the favourites, the core's error, a newer release, what is
// installed and the macOS permissions, all as the build configuration sets them.

#include "behaviours/home_state.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/whole_file.h"
#include "behaviours/core_runtime.h"
#include "behaviours/define.h"
#include "behaviours/event_routing.h"
#include "behaviours/test_configuration.h"
#include "config/app_name.h"
#include "config/config.h"
#include "config/local/local_config.h"
#include "config/paths.h"
#include "config/temporary_password/temporary_password.h"
#include "log/log.h"
#include "sessions/peer_scheduler.h"
#include "trusted_devices/credential_changes.h"

namespace marovane::standin {

namespace {

// The longest password the core encrypts.
constexpr std::size_t kMaxEncryptLength = 128;

std::string joined(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) {
    if (!text.empty()) text += ',';
    text += id;
  }
  return text;
}

// The recent sessions' peers, newest first, and the last remote ID, in
// "<app name>_recent_peers.json" of the configuration folder; the first use without a file
// starts from the configuration's list.
class RecentPeers {
 public:
  static RecentPeers& instance() {
    static auto* store = new RecentPeers;  // outlives the worker thread at exit
    return *store;
  }

  Json list() {
    std::lock_guard lock(mutex_);
    return load()["peers"];
  }

  std::string lastRemoteId() {
    std::lock_guard lock(mutex_);
    return load().value("last", std::string());
  }

  void record(const std::string& id) {
    std::lock_guard lock(mutex_);
    Json stored = load();
    Json& peers = stored["peers"];
    Json entry{{"id", id}};
    for (auto it = peers.begin(); it != peers.end(); ++it) {
      if (it->value("id", std::string()) == id) {
        entry = *it;
        peers.erase(it);
        break;
      }
    }
    peers.insert(peers.begin(), entry);
    stored["last"] = id;
    save(stored);
  }

  void remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    Json stored = load();
    Json& peers = stored["peers"];
    const auto before = peers.size();
    peers.erase(std::remove_if(peers.begin(), peers.end(),
                               [&id](const Json& peer) { return peer.value("id", std::string()) == id; }),
                peers.end());
    if (peers.size() != before) save(stored);
  }

  // Changes the stored record of `id` (none: nothing changes); whether there was one.
  template <typename Change>
  bool change(const std::string& id, Change&& change) {
    std::lock_guard lock(mutex_);
    Json stored = load();
    for (Json& peer : stored["peers"]) {
      if (peer.value("id", std::string()) != id) continue;
      std::forward<Change>(change)(peer);
      save(stored);
      return true;
    }
    return false;
  }

  // A field of the stored record of `id`; null when there is none.
  Json field(const std::string& id, const char* name) {
    std::lock_guard lock(mutex_);
    const Json peers = load()["peers"];
    for (const Json& peer : peers) {
      if (peer.value("id", std::string()) == id) return peer.value(name, Json());
    }
    return nullptr;
  }

  // The stored records of `ids`, in that order; an ID without one is a record of the ID alone.
  Json records(const std::vector<std::string>& ids) {
    std::lock_guard lock(mutex_);
    const Json peers = load()["peers"];
    std::map<std::string, const Json*> byId;
    for (const Json& peer : peers) byId.emplace(peer.value("id", std::string()), &peer);
    Json found = Json::array();
    for (const std::string& id : ids) {
      const auto it = byId.find(id);
      found.push_back(it == byId.end() ? Json{{"id", id}} : *it->second);
    }
    return found;
  }

 private:
  static std::filesystem::path path() {
    return vqx::config::config_dir("") / (vqx::config::app_name() + "_recent_peers.json");
  }
  void save(const Json& stored) {
    std::error_code error;
    std::filesystem::create_directories(path().parent_path(), error);
    std::ofstream file(path());
    file << stored.dump();
    if (!file) vqx::log::get("libmarovane")->error("Failed to store the recent peers in {}", path().string());
  }
  Json load() {
    const auto text = vqx::read_whole_file(path());
    Json stored = text ? Json::parse(*text, nullptr, false) : Json();
    if (!stored.is_object() || !stored.value("peers", Json()).is_array()) {
      stored = Json{{"last", ""}, {"peers", text ? Json::array() : testConfiguration()->home.recentPeers}};
    }
    return stored;
  }

  std::mutex mutex_;  // guards every read and write of the file
};

// The favourite IDs, kept in the local configuration record; a process that has stored none
// starts from the configuration's.
class Favorites {
 public:
  static Favorites& instance() {
    static auto* favorites = new Favorites;
    return *favorites;
  }
  std::vector<std::string> list() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> stored = vqx::config::LocalConfig::get_fav();
    if (!touched_ && stored.empty()) return testConfiguration()->home.favorites;
    return stored;
  }
  void store(std::vector<std::string> ids) {
    std::lock_guard lock(mutex_);
    touched_ = true;
    vqx::config::LocalConfig::set_fav(std::move(ids));
  }
  void forget() {
    std::lock_guard lock(mutex_);
    touched_ = false;
  }

 private:
  std::mutex mutex_;  // guards touched_ and orders the stores
  bool touched_ = false;
};

// The discovered peers: the configuration's, less those removed since the process started.
class DiscoveredPeers {
 public:
  static DiscoveredPeers& instance() {
    static auto* discovered = new DiscoveredPeers;
    return *discovered;
  }
  Json list() {
    std::lock_guard lock(mutex_);
    Json kept = Json::array();
    for (const Json& peer : testConfiguration()->home.lanPeers) {
      if (!removed_.contains(peer.value("id", std::string()))) kept.push_back(peer);
    }
    return kept;
  }
  void remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    removed_.insert(id);
  }
  void forget() {
    std::lock_guard lock(mutex_);
    removed_.clear();
  }

 private:
  std::mutex mutex_;  // guards removed_
  std::set<std::string> removed_;
};

std::vector<std::string> idsOf(const Json& peers) {
  std::vector<std::string> ids;
  for (const Json& peer : peers) ids.push_back(peer.value("id", std::string()));
  return ids;
}

void sendPeers(const char* name, const Json& peers, const std::vector<std::string>* ids) {
  Json event{{"name", name}, {"peers", peers.dump()}};
  if (ids != nullptr) event["ids"] = joined(*ids);
  sendGlobalEvent(event);
}

// Which permissions were asked for with the prompt: an "after_prompt" one is granted from then on.
class AskedPermissions {
 public:
  static AskedPermissions& instance() {
    static auto* asked = new AskedPermissions;
    return *asked;
  }
  bool granted(const std::string& name, bool prompt) {
    const auto& states = testConfiguration()->home.macosPermissions;
    const auto it = states.find(name);
    const PermissionState state = it == states.end() ? PermissionState{} : it->second;
    const std::int64_t now = PeerScheduler::instance().now();
    std::lock_guard lock(mutex_);
    // The system answers the asking call itself before the user has chosen.
    bool granted = state.granted;
    if (!granted && state.grantAfterPromptMs) {
      const auto asked = promptedAt_.find(name);
      granted = asked != promptedAt_.end() && now >= asked->second + *state.grantAfterPromptMs;
    }
    if (prompt) promptedAt_.try_emplace(name, now);
    return granted;
  }
  void forget() {
    std::lock_guard lock(mutex_);
    promptedAt_.clear();
  }

 private:
  std::mutex mutex_;  // guards promptedAt_
  // When each permission was first asked for with the prompt, on the peers' clock.
  std::map<std::string, std::int64_t> promptedAt_;
};

}  // namespace

void recordRecentSession(const std::string& peerId) { RecentPeers::instance().record(peerId); }

Json recentPeerRecords() { return RecentPeers::instance().list(); }

std::string recentPeerAlias(const std::string& peerId) {
  const Json alias = RecentPeers::instance().field(peerId, "alias");
  return alias.is_string() ? alias.get<std::string>() : std::string();
}

void forgetHomeState() {
  AskedPermissions::instance().forget();
  Favorites::instance().forget();
  DiscoveredPeers::instance().forget();
}

void defineHomeState() {
  define<Op::main_get_my_id>([]() -> Json { return vqx::config::Config::get_id(); });
  define<Op::main_get_uuid>([]() -> Json { return CoreRuntime::instance().deviceId(); });
  define<Op::main_get_temporary_password>([]() -> Json { return vqx::config::temporary_password(); });
  define<Op::main_update_temporary_password>([]() -> Json {
    vqx::config::update_temporary_password();
    return nullptr;
  });
  // The password feeds the trusted devices' scope: a change revokes their grants.
  define<Op::main_set_permanent_password_with_result>([](const auto& args) -> Json {
    const auto changed = marovane::trusted_devices::set_permanent_password_with_grants(args.password, true);
    return changed.ok() && *changed;
  });
  define<Op::main_max_encrypt_len>([]() -> Json { return kMaxEncryptLength; });

  define<Op::main_load_recent_peers>([]() -> Json {
    const Json peers = RecentPeers::instance().list();
    std::vector<std::string> ids = idsOf(peers);
    for (const std::string& id : testConfiguration()->home.recentIds) {
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    sendPeers("load_recent_peers", peers, &ids);
    return nullptr;
  });
  define<Op::main_load_fav_peers>([]() -> Json {
    sendPeers("load_fav_peers", RecentPeers::instance().records(Favorites::instance().list()), nullptr);
    return nullptr;
  });
  define<Op::main_get_fav>([]() -> Json { return Favorites::instance().list(); });
  define<Op::main_store_fav>([](const auto& args) -> Json {
    Favorites::instance().store(args.favs);
    return nullptr;
  });
  define<Op::main_remove_peer>([](const auto& args) -> Json {
    RecentPeers::instance().remove(args.id);
    return nullptr;
  });
  define<Op::main_load_lan_peers>([]() -> Json {
    sendPeers("load_lan_peers", DiscoveredPeers::instance().list(), nullptr);
    return nullptr;
  });
  // Discovery finds the configured peers of the local network at once.
  define<Op::main_discover>([]() -> Json {
    sendPeers("load_lan_peers", DiscoveredPeers::instance().list(), nullptr);
    return nullptr;
  });
  define<Op::main_remove_discovered>([](const auto& args) -> Json {
    DiscoveredPeers::instance().remove(args.id);
    return nullptr;
  });
  // A remembered password is the record's "remembered" flag: the stand-in keeps no password.
  define<Op::main_peer_has_password>([](const auto& args) -> Json {
    return RecentPeers::instance().field(args.id, "remembered") == Json(true);
  });
  define<Op::main_forget_password>([](const auto& args) -> Json {
    RecentPeers::instance().change(args.id, [](Json& peer) {
      peer.erase("remembered");
      peer.erase("hash");
    });
    return nullptr;
  });
  // The alias is the peer's option and its recent record's, which the next load sends.
  define<Op::main_set_peer_alias>([](const auto& args) -> Json {
    storePeerOption(args.id, "alias", args.alias);
    RecentPeers::instance().change(args.id, [&args](Json& peer) { peer["alias"] = args.alias; });
    return nullptr;
  });
  // Waking a peer sends a packet the stand-in has no network for; the journal shows the call.
  define<Op::main_wol>([](const auto&) -> Json { return nullptr; });
  define<Op::main_get_last_remote_id>([]() -> Json { return RecentPeers::instance().lastRemoteId(); });
  define<Op::query_onlines>([](const auto& args) -> Json {
    const std::vector<std::string>& online = testConfiguration()->home.onlinePeers;
    std::vector<std::string> onlines;
    std::vector<std::string> offlines;
    for (const std::string& id : args.ids) {
      (std::find(online.begin(), online.end(), id) != online.end() ? onlines : offlines).push_back(id);
    }
    sendGlobalEvent({{"name", "callback_query_onlines"}, {"onlines", joined(onlines)}, {"offlines", joined(offlines)}});
    return nullptr;
  });

  define<Op::main_get_connect_status>([]() -> Json {
    const HomeConfiguration& home = testConfiguration()->home;
    return Json{{"status_num", home.statusNum}, {"video_conn_count", home.videoConnCount}}.dump();
  });
  define<Op::main_get_error>([]() -> Json { return testConfiguration()->home.coreError; });
  define<Op::main_get_new_version>([]() -> Json { return testConfiguration()->home.updateVersion; });
  define<Op::main_get_software_update_url>([]() -> Json {
    sendGlobalEvent({{"name", "check_software_update_finish"}, {"url", testConfiguration()->home.updateUrl}});
    return nullptr;
  });
  define<Op::main_is_installed_daemon>([](const auto&) -> Json { return testConfiguration()->home.installedDaemon; });
  define<Op::main_is_can_screen_recording>(
      [](const auto& args) -> Json { return AskedPermissions::instance().granted("screen_recording", args.prompt); });
  define<Op::main_is_process_trusted>(
      [](const auto& args) -> Json { return AskedPermissions::instance().granted("accessibility", args.prompt); });
  define<Op::main_is_can_input_monitoring>(
      [](const auto& args) -> Json { return AskedPermissions::instance().granted("input_monitoring", args.prompt); });
  // The journal keeps the call; there is no server-side state to end.
  define<Op::main_on_main_window_close>([]() -> Json { return nullptr; });
}

}  // namespace marovane::standin
