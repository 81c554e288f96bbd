#include "shell_behaviours/account_caches.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include "behaviours/home_state.h"
#include "config/atomic_file.h"
#include "config/key_pair.h"
#include "config/paths.h"
#include "log/log.h"
#include "password_security/machine_crypt.h"

namespace marovane::standin {

namespace {

using bridge::OperationId;
using Json = nlohmann::ordered_json;

constexpr const char* kAbCacheFile = "ab_cache.sealed";
constexpr const char* kGroupCacheFile = "group_cache.sealed";

auto logger() { return vqx::log::get("standin::account_caches"); }

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

void saveSealed(const char* name, const std::string& text) {
  const std::vector<std::uint8_t> plain(text.begin(), text.end());
  const auto sealed = vqx::password_security::machine_crypt(plain, true, vqx::config::device_key_fallback());
  if (!sealed) return;
  const std::string bytes(sealed->begin(), sealed->end());
  if (const auto error = vqx::config::write_file_atomically(vqx::config::config_dir(name), bytes)) {
    logger()->error("Failed to store the {} cache: {}", name, error->message());
  }
}

// "" when there is none or it does not open here.
std::string loadSealed(const char* name) {
  const std::filesystem::path path = vqx::config::config_dir(name);
  std::error_code missing;
  if (!std::filesystem::exists(path, missing)) return {};
  const std::string bytes = readFile(path);
  const std::vector<std::uint8_t> sealed(bytes.begin(), bytes.end());
  const auto plain = vqx::password_security::machine_crypt(sealed, false, vqx::config::device_key_fallback());
  if (!plain) {
    logger()->error("The {} cache does not open on this machine", name);
    return {};
  }
  return std::string(plain->begin(), plain->end());
}

void clear(const char* name) {
  std::error_code ignored;
  std::filesystem::remove(vqx::config::config_dir(name), ignored);
}

// The recent sessions' peers as the home page lists them, so that what it shows is what the sync
// takes.
Json recentPeers() {
  const Json peers = recentPeerRecords();
  return peers.is_array() ? peers : Json::array();
}

std::string idOf(const Json& peer) {
  const auto id = peer.find("id");
  return peer.is_object() && id != peer.end() && id->is_string() ? id->get<std::string>() : std::string();
}

// The IDs already reported as newly stored, in this process.
struct ReportedIds {
  std::mutex mutex;
  std::set<std::string> ids;
};

ReportedIds& reported() {
  static auto* ids = new ReportedIds;  // outlives the worker thread at exit
  return *ids;
}

}  // namespace

void registerAccountCaches(const BehaviourRegistrar& registrar) {
  registrar(OperationId::main_save_ab, typedBehaviour<OperationId::main_save_ab>([](const auto& args) {
              saveSealed(kAbCacheFile, args.json);
              return Json();
            }));
  registrar(OperationId::main_load_ab,
            typedBehaviour<OperationId::main_load_ab>([]() { return Json(loadSealed(kAbCacheFile)); }));
  registrar(OperationId::main_clear_ab, typedBehaviour<OperationId::main_clear_ab>([]() {
              clear(kAbCacheFile);
              return Json();
            }));
  registrar(OperationId::main_save_group, typedBehaviour<OperationId::main_save_group>([](const auto& args) {
              saveSealed(kGroupCacheFile, args.json);
              return Json();
            }));
  registrar(OperationId::main_load_group,
            typedBehaviour<OperationId::main_load_group>([]() { return Json(loadSealed(kGroupCacheFile)); }));
  registrar(OperationId::main_clear_group, typedBehaviour<OperationId::main_clear_group>([]() {
              clear(kGroupCacheFile);
              return Json();
            }));

  registrar(OperationId::main_get_new_stored_peers, typedBehaviour<OperationId::main_get_new_stored_peers>([]() {
              Json fresh = Json::array();
              ReportedIds& known = reported();
              std::lock_guard lock(known.mutex);
              for (const Json& peer : recentPeers()) {
                const std::string id = idOf(peer);
                if (!id.empty() && known.ids.insert(id).second) fresh.push_back(id);
              }
              return Json(fresh.empty() ? std::string() : fresh.dump());
            }));
  registrar(OperationId::main_load_recent_peers_for_ab,
            typedBehaviour<OperationId::main_load_recent_peers_for_ab>([](const auto& args) {
              const Json filter = Json::parse(args.filter, nullptr, false);
              std::set<std::string> wanted;
              if (filter.is_array()) {
                for (const Json& id : filter) {
                  if (id.is_string()) wanted.insert(id.get<std::string>());
                }
              }
              Json peers = Json::array();
              ReportedIds& known = reported();
              std::lock_guard lock(known.mutex);
              for (const Json& peer : recentPeers()) {
                const std::string id = idOf(peer);
                if (id.empty() || (!wanted.empty() && !wanted.contains(id))) continue;
                // Taken now, so not reported again as newly stored.
                known.ids.insert(id);
                Json record = Json::object();
                for (const char* key : {"id", "hash", "username", "hostname", "platform", "alias", "tags"}) {
                  const auto value = peer.find(key);
                  record[key] = value != peer.end() ? *value : (std::string_view(key) == "tags" ? Json::array() : Json(""));
                }
                peers.push_back(std::move(record));
              }
              return Json(peers.dump());
            }));
  registrar(OperationId::main_peer_exists, typedBehaviour<OperationId::main_peer_exists>([](const auto& args) {
              for (const Json& peer : recentPeers()) {
                if (idOf(peer) == args.id) return Json(true);
              }
              return Json(false);
            }));
}

}  // namespace marovane::standin
