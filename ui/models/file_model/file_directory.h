#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace marovane::ui {

// One entry of a listing. Entries are shared: a selection and a click remember the very entry
// of the listing they came from, and a new listing has new entries.
struct Entry {
  int entryType = 4;  // below 3 a directory, 3 a drive (of a Windows peer), above 3 a file
  std::int64_t modifiedTime = 0;  // seconds since the epoch
  QString name;
  QString path;  // the full path, set by FileDirectory::format
  std::int64_t size = 0;

  bool isDirectory() const { return entryType < 3; }
  bool isDrive() const { return entryType == 3; }
  bool isFile() const { return entryType > 3; }
  // Local date and time.
  QDateTime lastModified() const { return QDateTime::fromSecsSinceEpoch(modifiedTime); }
};
using EntryPtr = std::shared_ptr<Entry>;

enum class SortBy { name, type, modified, size };
// "Name", "Type", "Modified", "Size".
QString sortByText(SortBy sortBy);

// A listing of one directory of a side: id 0 for a pane's listing, a job's id for a listing made
// for that job.
struct FileDirectory {
  std::vector<EntryPtr> entries;
  int id = 0;
  QString path;

  // From {"id", "path", "entries": [{"entry_type", "modified_time", "name", "size"}]}; every
  // key is required.
  static vqx::Result<FileDirectory, QString> fromJson(const nlohmann::json& json);
  static vqx::Result<FileDirectory, QString> fromJsonText(const QString& text);
  // A list of listings, as the empty directories below a path come.
  static vqx::Result<std::vector<FileDirectory>, QString> listFromJson(const nlohmann::json& json);

  // Gives every entry its full path by the side's rules, then sorts when a key is given.
  void format(bool isWindows, std::optional<SortBy> sortBy = std::nullopt, bool ascending = true);
  void changeSortStyle(SortBy sortBy, bool ascending = true);
  void clear();
};

// The peer's answer to a read of the empty directories below a path: {"path", "empty_dirs"},
// the directories each a listing of its own.
struct EmptyDirsAnswer {
  QString path;
  std::vector<FileDirectory> dirs;

  static vqx::Result<EmptyDirsAnswer, QString> fromJsonText(const QString& text);
};

// The entries sorted: directories and drives before files (by lower-cased name), files by the
// key; by modification time everything together, newest first. Descending reverses each group,
// so directories stay on top (except by modification time, which reverses the whole list).
std::vector<EntryPtr> sortEntries(const std::vector<EntryPtr>& entries, SortBy sortBy, bool ascending);

// What a pane knows of its side.
struct DirectoryOptions {
  QString home;  // "" until known
  bool showHidden = false;
  bool isWindows = false;
  void clear() { *this = DirectoryOptions{}; }
};

// A pane's options and listing as they stand (the pane's own objects).
struct DirectoryData {
  std::shared_ptr<const DirectoryOptions> options;
  std::shared_ptr<const FileDirectory> directory;
};

// The selected entries of one pane, in the order they were selected.
class SelectedItems : public QObject {
  Q_OBJECT
 public:
  explicit SelectedItems(bool isLocal, QObject* parent = nullptr) : QObject(parent), isLocal_(isLocal) {}

  bool isLocal() const { return isLocal_; }
  const std::vector<EntryPtr>& items() const { return items_; }
  bool contains(const EntryPtr& entry) const;

  // Drives and entries already selected are not added.
  void add(const EntryPtr& entry);
  void remove(const EntryPtr& entry);
  void clear();
  // Every given entry, drives included.
  void selectAll(const std::vector<EntryPtr>& entries);
  // The given entries (drives left out), replacing the selection.
  void replace(const std::vector<EntryPtr>& entries);
  // Not empty and holding something that is not a drive.
  bool valid() const;
  // After a new listing: each selected path that is still there with the same type stays (as
  // the new entry), the others drop out.
  void reconcile(const std::vector<EntryPtr>& entries);

 Q_SIGNALS:
  void changed();

 private:
  bool isLocal_;
  std::vector<EntryPtr> items_;
};

}  // namespace marovane::ui
