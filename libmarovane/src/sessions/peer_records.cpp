#include "sessions/peer_records.h"

#include <filesystem>
#include <fstream>

#include "config/app_name.h"
#include "config/atomic_file.h"
#include "config/paths.h"
#include "log/log.h"

namespace marovane::standin {

namespace {

using Json = nlohmann::ordered_json;

std::filesystem::path recordsPath() {
  return vqx::config::config_dir("") / (vqx::config::app_name() + "_peers.json");
}

Json emptyRecord() {
  return Json{{"info", {{"username", ""}, {"hostname", ""}, {"platform", ""}}}, {"port_forwards", Json::array()}};
}

// The peer's record in `records`, made when it has none.
Json& recordIn(Json& records, const std::string& peerId) {
  Json& record = records[peerId];
  if (!record.is_object()) record = emptyRecord();
  if (!record["port_forwards"].is_array()) record["port_forwards"] = Json::array();
  return record;
}

}  // namespace

PeerRecords& PeerRecords::instance() {
  static auto* records = new PeerRecords;  // outlives the worker thread at exit
  return *records;
}

Json PeerRecords::load(bool forChange) {
  const std::filesystem::path path = recordsPath();
  std::ifstream file(path);
  if (!file) return Json::object();
  Json records = Json::parse(file, nullptr, false);
  if (records.is_object()) return records;
  // A file that does not read is kept aside before a change replaces it.
  if (forChange) {
    auto kept = vqx::config::keep_file_aside(path);
    if (!kept) {
      vqx::log::get("libmarovane")->error("Failed to keep the unreadable peer records aside: {}", kept.error().message());
    }
  }
  return Json::object();
}

void PeerRecords::store(const Json& records) {
  const std::filesystem::path path = recordsPath();
  // Replaced whole or not at all: a crash never leaves a torn file.
  if (auto error = vqx::config::write_file_atomically(path, records.dump())) {
    vqx::log::get("libmarovane")->error("Failed to store the peer records: {}", error->message());
  }
}

Json PeerRecords::record(const std::string& peerId) {
  std::lock_guard lock(mutex_);
  const Json records = load();
  // Answered whole, as stored.
  auto it = records.find(peerId);
  return it != records.end() && it->is_object() ? *it : emptyRecord();
}

std::vector<StoredTunnel> PeerRecords::tunnels(const std::string& peerId) {
  std::vector<StoredTunnel> found;
  const Json stored = record(peerId);
  const Json list = stored.value("port_forwards", Json::array());
  if (!list.is_array()) return found;
  for (const Json& item : list) {
    if (!item.is_array() || item.size() != 3 || !item[0].is_number_integer() || !item[1].is_string() ||
        !item[2].is_number_integer()) {
      continue;
    }
    found.push_back({item[0].get<std::int32_t>(), item[1].get<std::string>(), item[2].get<std::int32_t>()});
  }
  return found;
}

void PeerRecords::addTunnel(const std::string& peerId, const StoredTunnel& tunnel) {
  std::lock_guard lock(mutex_);
  Json records = load(true);
  Json& list = recordIn(records, peerId)["port_forwards"];
  const Json entry = Json::array({tunnel.localPort, tunnel.remoteHost, tunnel.remotePort});
  bool replaced = false;
  for (Json& item : list) {
    if (item.is_array() && !item.empty() && item[0] == tunnel.localPort) {
      item = entry;
      replaced = true;
      break;
    }
  }
  if (!replaced) list.push_back(entry);
  store(records);
}

void PeerRecords::removeTunnel(const std::string& peerId, std::int32_t localPort) {
  std::lock_guard lock(mutex_);
  Json records = load(true);
  Json& list = recordIn(records, peerId)["port_forwards"];
  Json kept = Json::array();
  for (const Json& item : list) {
    if (!(item.is_array() && !item.empty() && item[0] == localPort)) kept.push_back(item);
  }
  list = std::move(kept);
  store(records);
}

}  // namespace marovane::standin
