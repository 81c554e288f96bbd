#include "models/file_model/file_directory.h"

#include <algorithm>
#include <unordered_map>

#include "utils/path_rules/path_rules.h"

namespace marovane::ui {

namespace {

template <typename T>
std::optional<T> member(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end()) return std::nullopt;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!it->is_string()) return std::nullopt;
  } else {
    if (!it->is_number_integer()) return std::nullopt;
  }
  return it->get<T>();
}

vqx::Result<EntryPtr, QString> entryFromJson(const nlohmann::json& json) {
  if (!json.is_object()) return QStringLiteral("an entry is not an object");
  const auto type = member<int>(json, "entry_type");
  const auto modified = member<std::int64_t>(json, "modified_time");
  const auto name = member<std::string>(json, "name");
  const auto size = member<std::int64_t>(json, "size");
  if (!type || !modified || !name || !size) return QStringLiteral("an entry lacks one of its keys");
  auto entry = std::make_shared<Entry>();
  entry->entryType = *type;
  entry->modifiedTime = *modified;
  entry->name = QString::fromStdString(*name);
  entry->size = *size;
  return entry;
}

// Entries with their sort key worked out once, so the comparisons stay cheap.
template <typename Key>
struct Keyed {
  Key key;
  EntryPtr entry;
};

template <typename Key, typename MakeKey, typename Less>
void sortKeyed(std::vector<EntryPtr>& entries, MakeKey makeKey, Less less) {
  std::vector<Keyed<Key>> keyed;
  keyed.reserve(entries.size());
  for (EntryPtr& entry : entries) keyed.push_back({makeKey(*entry), std::move(entry)});
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed<Key>& a, const Keyed<Key>& b) { return less(a.key, b.key); });
  for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = std::move(keyed[i].entry);
}

void sortByLowerName(std::vector<EntryPtr>& entries) {
  sortKeyed<QString>(entries, [](const Entry& e) { return e.name.toLower(); }, std::less<QString>());
}

QString suffixOf(const Entry& entry) {
  const QString lower = entry.name.toLower();
  const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? lower : lower.mid(dot + 1);
}

}  // namespace

QString sortByText(SortBy sortBy) {
  switch (sortBy) {
    case SortBy::name: return QStringLiteral("Name");
    case SortBy::type: return QStringLiteral("Type");
    case SortBy::modified: return QStringLiteral("Modified");
    case SortBy::size: return QStringLiteral("Size");
  }
  return {};
}

vqx::Result<FileDirectory, QString> FileDirectory::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) return QStringLiteral("a listing is not an object");
  const auto id = member<int>(json, "id");
  const auto path = member<std::string>(json, "path");
  auto entries = json.find("entries");
  if (!id || !path || entries == json.end() || !entries->is_array()) {
    return QStringLiteral("a listing lacks its id, path or entries");
  }
  FileDirectory directory;
  directory.id = *id;
  directory.path = QString::fromStdString(*path);
  directory.entries.reserve(entries->size());
  for (const auto& item : *entries) {
    auto entry = entryFromJson(item);
    if (!entry) return entry.error();
    directory.entries.push_back(std::move(*entry));
  }
  return directory;
}

vqx::Result<FileDirectory, QString> FileDirectory::fromJsonText(const QString& text) {
  nlohmann::json json = nlohmann::json::parse(text.toStdString(), nullptr, false);
  if (json.is_discarded()) return QStringLiteral("the listing is no JSON: ") + text.left(200);
  return fromJson(json);
}

vqx::Result<std::vector<FileDirectory>, QString> FileDirectory::listFromJson(const nlohmann::json& json) {
  if (!json.is_array()) return QStringLiteral("the empty directories are not a list");
  std::vector<FileDirectory> dirs;
  dirs.reserve(json.size());
  for (const auto& item : json) {
    auto dir = fromJson(item);
    if (!dir) return dir.error();
    dirs.push_back(std::move(*dir));
  }
  return dirs;
}

vqx::Result<EmptyDirsAnswer, QString> EmptyDirsAnswer::fromJsonText(const QString& text) {
  using Out = vqx::Result<EmptyDirsAnswer, QString>;
  nlohmann::json json = nlohmann::json::parse(text.toStdString(), nullptr, false);
  auto path = json.is_object() ? json.find("path") : json.end();
  auto list = json.is_object() ? json.find("empty_dirs") : json.end();
  if (path == json.end() || !path->is_string() || list == json.end()) {
    return Out::failure(QStringLiteral("malformed empty dirs: ") + text.left(200));
  }
  auto dirs = FileDirectory::listFromJson(*list);
  if (!dirs) return Out::failure(dirs.error());
  return Out::success(EmptyDirsAnswer{QString::fromStdString(path->get<std::string>()), std::move(*dirs)});
}

void FileDirectory::format(bool isWindows, std::optional<SortBy> sortBy, bool ascending) {
  const PathRules rules(isWindows);
  for (EntryPtr& entry : entries) entry->path = rules.join(path, entry->name);
  if (sortBy) changeSortStyle(*sortBy, ascending);
}

void FileDirectory::changeSortStyle(SortBy sortBy, bool ascending) { entries = sortEntries(entries, sortBy, ascending); }

void FileDirectory::clear() {
  entries.clear();
  id = 0;
  path.clear();
}

std::vector<EntryPtr> sortEntries(const std::vector<EntryPtr>& entries, SortBy sortBy, bool ascending) {
  std::vector<EntryPtr> sorted = entries;
  if (sortBy == SortBy::modified) {
    sortKeyed<std::int64_t>(sorted, [](const Entry& e) { return e.modifiedTime; }, std::greater<std::int64_t>());
    if (!ascending) std::reverse(sorted.begin(), sorted.end());
    return sorted;
  }
  std::vector<EntryPtr> dirs, files;
  for (const EntryPtr& entry : entries) (entry->entryType <= 3 ? dirs : files).push_back(entry);
  sortByLowerName(dirs);
  switch (sortBy) {
    case SortBy::name: sortByLowerName(files); break;
    case SortBy::type: sortKeyed<QString>(files, suffixOf, std::less<QString>()); break;
    case SortBy::size:
      sortKeyed<std::int64_t>(files, [](const Entry& e) { return e.size; }, std::greater<std::int64_t>());
      break;
    case SortBy::modified: break;
  }
  if (!ascending) {
    std::reverse(dirs.begin(), dirs.end());
    std::reverse(files.begin(), files.end());
  }
  dirs.insert(dirs.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  return dirs;
}

bool SelectedItems::contains(const EntryPtr& entry) const {
  return std::find(items_.begin(), items_.end(), entry) != items_.end();
}

void SelectedItems::add(const EntryPtr& entry) {
  if (!entry || entry->isDrive() || contains(entry)) return;
  items_.push_back(entry);
  Q_EMIT changed();
}

void SelectedItems::remove(const EntryPtr& entry) {
  auto it = std::find(items_.begin(), items_.end(), entry);
  if (it == items_.end()) return;
  items_.erase(it);
  Q_EMIT changed();
}

void SelectedItems::clear() {
  if (items_.empty()) return;
  items_.clear();
  Q_EMIT changed();
}

void SelectedItems::selectAll(const std::vector<EntryPtr>& entries) {
  items_ = entries;
  Q_EMIT changed();
}

void SelectedItems::replace(const std::vector<EntryPtr>& entries) {
  items_.clear();
  for (const EntryPtr& entry : entries) {
    if (entry && !entry->isDrive() && !contains(entry)) items_.push_back(entry);
  }
  Q_EMIT changed();
}

bool SelectedItems::valid() const {
  return std::any_of(items_.begin(), items_.end(), [](const EntryPtr& e) { return !e->isDrive(); });
}

void SelectedItems::reconcile(const std::vector<EntryPtr>& entries) {
  if (items_.empty()) return;
  std::unordered_map<QString, EntryPtr> byPath;
  byPath.reserve(entries.size());
  for (const EntryPtr& entry : entries) byPath.emplace(entry->path, entry);
  std::vector<EntryPtr> kept;
  for (const EntryPtr& old : items_) {
    auto it = byPath.find(old->path);
    if (it != byPath.end() && it->second->entryType == old->entryType) kept.push_back(it->second);
  }
  items_ = std::move(kept);
  Q_EMIT changed();
}

}  // namespace marovane::ui
