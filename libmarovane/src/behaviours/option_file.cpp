#include "behaviours/option_file.h"

#include <sstream>

#include <toml++/toml.h>

#include "config/atomic_file.h"
#include "config/paths.h"
#include "config/toml_read.h"
#include "log/log.h"

namespace marovane::standin {

namespace {

constexpr std::string_view kSuffix = "_options";

std::map<std::string, std::string> stringTable(const toml::table* table) {
  std::map<std::string, std::string> entries;
  if (table == nullptr) return entries;
  for (const auto& [key, value] : *table) {
    if (const auto* text = value.as_string()) entries.emplace(std::string(key.str()), text->get());
  }
  return entries;
}

std::map<std::string, std::map<std::string, std::string>> peerTables(const toml::table* table) {
  std::map<std::string, std::map<std::string, std::string>> peers;
  if (table == nullptr) return peers;
  for (const auto& [id, value] : *table) peers.emplace(std::string(id.str()), stringTable(value.as_table()));
  return peers;
}

toml::table tomlOf(const std::map<std::string, std::string>& entries) {
  toml::table table;
  for (const auto& [key, value] : entries) table.insert(key, value);
  return table;
}

toml::table tomlOf(const std::map<std::string, std::map<std::string, std::string>>& peers) {
  toml::table table;
  for (const auto& [id, entries] : peers) {
    if (!entries.empty()) table.insert(id, tomlOf(entries));
  }
  return table;
}

}  // namespace

OptionFile& OptionFile::instance() {
  static auto* file = new OptionFile;  // outlives the worker thread at exit
  return *file;
}

OptionFile::Contents& OptionFile::contents() {
  if (contents_) return *contents_;
  contents_.emplace();
  const std::filesystem::path path = vqx::config::config_file_path(kSuffix);
  auto read = vqx::config::read_toml_file(path);
  if (!read) {
    if (!read.error().is_not_found()) {
      // Kept aside before the next store replaces it, so that nothing the user set is lost.
      vqx::log::get("libmarovane")->error("Failed to load config '{}': {}", path.string(), read.error().message());
      (void)vqx::config::keep_file_aside(path);
    }
    return *contents_;
  }
  const toml::table& root = *read;
  contents_->kbLayoutType = root["kb_layout_type"].value_or(std::string());
  contents_->localUi = stringTable(root["ui"].as_table());
  contents_->userDefault = stringTable(root["user_default"].as_table());
  contents_->peer = peerTables(root["peer"].as_table());
  contents_->peerUi = peerTables(root["peer_ui"].as_table());
  return *contents_;
}

std::map<std::string, std::string>* OptionFile::scopeMap(Scope scope, const std::string& peer, bool create) {
  Contents& c = contents();
  switch (scope) {
    case Scope::LocalUi:
      return &c.localUi;
    case Scope::UserDefault:
      return &c.userDefault;
    case Scope::Peer:
    case Scope::PeerUi: {
      auto& peers = scope == Scope::Peer ? c.peer : c.peerUi;
      auto it = peers.find(peer);
      if (it == peers.end()) {
        if (!create) return nullptr;
        it = peers.emplace(peer, std::map<std::string, std::string>()).first;
      }
      return &it->second;
    }
  }
  return nullptr;
}

std::string OptionFile::get(Scope scope, const std::string& peer, const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto* entries = scopeMap(scope, peer, false);
  if (entries == nullptr) return {};
  auto it = entries->find(key);
  return it == entries->end() ? std::string() : it->second;
}

std::map<std::string, std::string> OptionFile::entries(Scope scope, const std::string& peer) {
  std::lock_guard lock(mutex_);
  const auto* entries = scopeMap(scope, peer, false);
  return entries == nullptr ? std::map<std::string, std::string>() : *entries;
}

std::optional<std::string> OptionFile::find(Scope scope, const std::string& peer, const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto* entries = scopeMap(scope, peer, false);
  if (entries == nullptr) return std::nullopt;
  auto it = entries->find(key);
  if (it == entries->end()) return std::nullopt;
  return it->second;
}

void OptionFile::set(Scope scope, const std::string& peer, const std::string& key, const std::string& value,
                     bool keepEmpty) {
  std::lock_guard lock(mutex_);
  auto* entries = scopeMap(scope, peer, !value.empty() || keepEmpty);
  if (entries == nullptr) return;
  if (value.empty() && !keepEmpty) {
    if (entries->erase(key) == 0) return;
  } else {
    auto [entry, inserted] = entries->try_emplace(key, value);
    if (!inserted) {
      if (entry->second == value) return;
      entry->second = value;
    }
  }
  store();
}

std::string OptionFile::kbLayoutType() {
  std::lock_guard lock(mutex_);
  return contents().kbLayoutType;
}

void OptionFile::setKbLayoutType(const std::string& type) {
  std::lock_guard lock(mutex_);
  if (contents().kbLayoutType == type) return;
  contents_->kbLayoutType = type;
  store();
}

void OptionFile::forget() {
  std::lock_guard lock(mutex_);
  contents_.reset();
}

void OptionFile::store() {
  const Contents& c = *contents_;
  toml::table root;
  if (!c.kbLayoutType.empty()) root.insert("kb_layout_type", c.kbLayoutType);
  root.insert("ui", tomlOf(c.localUi));
  root.insert("user_default", tomlOf(c.userDefault));
  root.insert("peer", tomlOf(c.peer));
  root.insert("peer_ui", tomlOf(c.peerUi));
  std::ostringstream text;
  text << root << '\n';
  const std::filesystem::path path = vqx::config::config_file_path(kSuffix);
  if (path.empty()) return;  // no home folder: the values live in memory only
  if (auto error = vqx::config::write_file_atomically(path, text.str())) {
    vqx::log::get("libmarovane")->error("Failed to store {} config: {}", kSuffix, error->message());
  }
}

}  // namespace marovane::standin
