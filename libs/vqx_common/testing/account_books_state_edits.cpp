#include "vqx_common/testing/account_books_state_edits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

// The edits of the test account server's books: each changes the state when it is answered.

namespace vqx::testing {

namespace {

using Json = nlohmann::json;

constexpr int kWriteRule = 2;

struct EditPath {
  std::string_view method;
  std::string_view prefix;
};

constexpr std::array kEditPaths{
    EditPath{"POST", "/api/ab/peer/add/"},   EditPath{"DELETE", "/api/ab/peer/"},
    EditPath{"PUT", "/api/ab/peer/update/"}, EditPath{"POST", "/api/ab/tag/add/"},
    EditPath{"PUT", "/api/ab/tag/rename/"},  EditPath{"PUT", "/api/ab/tag/update/"},
    EditPath{"DELETE", "/api/ab/tag/"},
};

// The edit the request is, with the book's guid after the prefix.
const EditPath* edit_of(const std::string& method, const std::string& path) {
  for (const EditPath& edit : kEditPaths) {
    if (method != edit.method || !path.starts_with(edit.prefix)) continue;
    const std::string_view guid = std::string_view(path).substr(edit.prefix.size());
    if (!guid.empty() && guid.find('/') == std::string_view::npos) return &edit;
  }
  return nullptr;
}

std::string text(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The named list of an object, made when it is missing or no list.
Json& list_of(Json& object, const char* key) {
  Json& member = object[key];
  if (!member.is_array()) member = Json::array();
  return member;
}

Json* peer_with(Json& peers, const std::string& id) {
  for (Json& peer : peers) {
    if (text(peer, "id") == id) return &peer;
  }
  return nullptr;
}

Json* tag_named(Json& tags, const std::string& name) {
  for (Json& tag : tags) {
    if (text(tag, "name") == name) return &tag;
  }
  return nullptr;
}

std::vector<std::string> texts_of(const Json& body) {
  std::vector<std::string> texts;
  for (const Json& item : body) {
    if (item.is_string()) texts.push_back(item.get<std::string>());
  }
  return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Every peer's tag list with `change` applied to its names.
template <class Change>
void change_peer_tags(Json& peers, Change change) {
  for (Json& peer : peers) {
    if (!peer.is_object() || !peer.contains("tags") || !peer["tags"].is_array()) continue;
    Json kept = Json::array();
    for (const Json& tag : peer["tags"]) {
      if (!tag.is_string()) continue;
      if (std::optional<std::string> changed = change(tag.get<std::string>())) kept.push_back(*changed);
    }
    peer["tags"] = std::move(kept);
  }
}

// Taken: 200 with an empty body.
AccountBooksState::Answer ok() {
  AccountBooksState::Answer answer;
  answer.wrote = true;
  return answer;
}

AccountBooksState::Answer bad(const char* error) { return error_answer(400, error); }

AccountBooksState::Answer edit_peers(std::string_view prefix, Json& book, const Json& body, const Json& limit) {
  Json& peers = list_of(book, "peers");
  if (prefix == "/api/ab/peer/add/") {
    const std::string id = text(body, "id");
    if (id.empty()) return bad("Invalid peer");
    if (peer_with(peers, id) != nullptr) return bad("Peer already exists");
    if (limit.is_number_integer() && limit.get<int>() > 0 && peers.size() >= limit.get<std::size_t>()) {
      return bad("exceed_max_devices");
    }
    peers.push_back(body);
    return ok();
  }
  if (prefix == "/api/ab/peer/") {
    if (!body.is_array()) return bad("Invalid peer list");
    const std::vector<std::string> ids = texts_of(body);
    peers.erase(std::remove_if(peers.begin(), peers.end(), [&](const Json& peer) { return contains(ids, text(peer, "id")); }),
                peers.end());
    return ok();
  }
  Json* peer = peer_with(peers, text(body, "id"));
  if (peer == nullptr) return error_answer(404, "Peer not found");
  for (const auto& [key, value] : body.items()) (*peer)[key] = value;
  return ok();
}

AccountBooksState::Answer edit_tags(std::string_view prefix, Json& book, const Json& body) {
  Json& tags = list_of(book, "tags");
  if (prefix == "/api/ab/tag/") {
    if (!body.is_array()) return bad("Invalid tag list");
    const std::vector<std::string> names = texts_of(body);
    tags.erase(std::remove_if(tags.begin(), tags.end(), [&](const Json& tag) { return contains(names, text(tag, "name")); }),
               tags.end());
    change_peer_tags(list_of(book, "peers"), [&](const std::string& tag) {
      return contains(names, tag) ? std::nullopt : std::optional(tag);
    });
    return ok();
  }
  if (prefix == "/api/ab/tag/rename/") {
    const std::string old_name = text(body, "old");
    const std::string new_name = text(body, "new");
    if (new_name.empty()) return bad("Invalid tag name");
    Json* tag = tag_named(tags, old_name);
    if (tag == nullptr) return error_answer(404, "Tag not found");
    if (tag_named(tags, new_name) != nullptr) return bad("Tag already exists");
    (*tag)["name"] = new_name;
    change_peer_tags(list_of(book, "peers"), [&](const std::string& name) {
      return std::optional(name == old_name ? new_name : name);
    });
    return ok();
  }
  const std::string name = text(body, "name");
  const auto color = body.is_object() ? body.find("color") : body.end();
  if (name.empty()) return bad("Invalid tag name");
  if (prefix == "/api/ab/tag/add/") {
    if (tag_named(tags, name) != nullptr) return bad("Tag already exists");
    Json added{{"name", name}};
    if (color != body.end()) added["color"] = *color;
    tags.push_back(std::move(added));
    return ok();
  }
  Json* tag = tag_named(tags, name);
  if (tag == nullptr) return error_answer(404, "Tag not found");
  if (color == body.end() || !color->is_number_integer()) return bad("Invalid color");
  (*tag)["color"] = *color;
  return ok();
}

}  // namespace

bool is_book_edit(const std::string& method, const std::string& path) { return edit_of(method, path) != nullptr; }

std::string body_details(const Json& body) {
  if (body.is_array()) return "items=" + std::to_string(body.size());
  if (!body.is_object()) return {};
  std::vector<std::string> keys;
  for (const auto& [key, value] : body.items()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  std::string joined;
  for (const std::string& key : keys) joined += (joined.empty() ? "" : ",") + key;
  return "keys=" + joined;
}

AccountBooksState::Answer AccountBooksState::write(const std::string& method, const std::string& path,
                                                   const std::string& user, const Json& body) {
  const EditPath* edit = edit_of(method, path);
  const std::string guid = path.substr(edit->prefix.size());
  Json* entry = nullptr;
  for (Json& candidate : list_of(data_, "books")) {
    if (text(candidate, "guid") == guid) entry = &candidate;
  }
  const std::optional<int> rule = entry != nullptr ? rule_of(*entry, user) : std::nullopt;
  if (!rule) return error_answer(403, "No access to this address book");
  if (*rule < kWriteRule) return error_answer(403, "no write permission");
  if (edit->prefix.starts_with("/api/ab/peer/")) {
    return edit_peers(edit->prefix, *entry, body, data_.value("max_peer_one_ab", Json()));
  }
  return edit_tags(edit->prefix, *entry, body);
}

AccountBooksState::Answer AccountBooksState::write_legacy(const std::string& user, const Json& body) {
  const auto legacy = data_.find("legacy");
  if (legacy == data_.end() || !legacy->contains(user)) return error_answer(404, "Not found");
  // The document comes as JSON text under "data".
  const Json document = Json::parse(text(body, "data"), nullptr, false);
  if (!document.is_object()) return bad("Invalid data");
  (*legacy)[user] = document;
  return ok();
}

}  // namespace vqx::testing
