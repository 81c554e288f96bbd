#include "sessions/peer_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>

namespace marovane::standin {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kDrive = "C:";

bool isHidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

// The names in a directory, without "." and "..", in the order the directory gives them.
std::variant<std::vector<std::string>, FileError> namesIn(const fs::path& dir) {
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) return osError(errno);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(handle)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(handle);
  std::sort(names.begin(), names.end());
  return names;
}

Json entryJson(EntryType type, std::int64_t modified, const std::string& name, std::int64_t size) {
  return {{"entry_type", static_cast<int>(type)}, {"modified_time", modified}, {"name", name}, {"size", size}};
}

// The entry of a name in a directory, as lstat sees it (a link's size and kind are its target's).
std::optional<Json> describe(const fs::path& path, const std::string& name) {
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) return std::nullopt;
  if (S_ISLNK(own.st_mode)) {
    struct stat target {};
    const bool resolved = ::stat(path.c_str(), &target) == 0;
    const bool dir = resolved && S_ISDIR(target.st_mode);
    return entryJson(dir ? EntryType::DirLink : EntryType::FileLink, own.st_mtime, name,
                     resolved && S_ISREG(target.st_mode) ? target.st_size : 0);
  }
  const bool dir = S_ISDIR(own.st_mode);
  return entryJson(dir ? EntryType::Dir : EntryType::File, own.st_mtime, name, dir ? 0 : own.st_size);
}

Json listing(std::int32_t id, const std::string& path, Json entries) {
  return {{"id", id}, {"path", path}, {"entries", std::move(entries)}};
}

bool isDirectoryNoFollow(const fs::path& path) {
  struct stat own {};
  return ::lstat(path.c_str(), &own) == 0 && S_ISDIR(own.st_mode);
}

// Collects the empty directories at and below dir (links not followed).
std::optional<FileError> collectEmpty(const PeerPaths& side, const fs::path& dir, bool showHidden, Json& found) {
  auto names = namesIn(dir);
  if (auto* error = std::get_if<FileError>(&names)) return *error;
  bool empty = true;
  for (const std::string& name : std::get<std::vector<std::string>>(names)) {
    if (!showHidden && isHidden(name)) continue;
    empty = false;
    const fs::path child = dir / name;
    if (isDirectoryNoFollow(child)) {
      if (auto error = collectEmpty(side, child, showHidden, found)) return error;
    }
  }
  if (empty) found.push_back(listing(0, side.fromDisk(dir), Json::array()));
  return std::nullopt;
}

// Walks everything below dir without following links, giving each entry that is not a folder
// with its path relative to dir ("/" between components) and its lstat.
using Visit = std::function<void(const fs::path& path, const std::string& rel, const struct stat& own)>;
std::optional<FileError> walkFiles(const fs::path& dir, const std::string& prefix, bool showHidden, const Visit& visit) {
  auto names = namesIn(dir);
  if (auto* error = std::get_if<FileError>(&names)) return *error;
  for (const std::string& name : std::get<std::vector<std::string>>(names)) {
    if (!showHidden && isHidden(name)) continue;
    const fs::path child = dir / name;
    const std::string rel = prefix.empty() ? name : prefix + "/" + name;
    struct stat own {};
    if (::lstat(child.c_str(), &own) != 0) return osError(errno);
    if (S_ISDIR(own.st_mode)) {
      if (auto error = walkFiles(child, rel, showHidden, visit)) return error;
    } else {
      visit(child, rel, own);
    }
  }
  return std::nullopt;
}

std::optional<FileError> removeEmptyBelow(const fs::path& dir) {
  auto names = namesIn(dir);
  if (auto* error = std::get_if<FileError>(&names)) return *error;
  for (const std::string& name : std::get<std::vector<std::string>>(names)) {
    const fs::path child = dir / name;
    // A directory that keeps something stays; its parent then stays too.
    if (isDirectoryNoFollow(child)) (void)removeEmptyBelow(child);
  }
  if (::rmdir(dir.c_str()) != 0) return osError(errno);
  return std::nullopt;
}

std::optional<fs::path> diskPath(const PeerPaths& side, const std::string& path, FileError* error) {
  auto disk = side.toDisk(path);
  if (!disk) *error = osError(ENOENT);
  return disk;
}

}  // namespace

FileError osError(int code) { return {std::error_code(code, std::generic_category()).message()}; }

PeerPaths PeerPaths::local(fs::path home) { return PeerPaths(std::move(home), false); }

PeerPaths PeerPaths::peer(fs::path root, bool windows) { return PeerPaths(std::move(root), windows); }

bool PeerPaths::isDriveList(const std::string& path) const { return windows_ && (path == "/" || path == "\\"); }

std::optional<fs::path> PeerPaths::toDisk(const std::string& path) const {
  if (path.empty()) return home_;
  if (!windows_) return fs::path(path).lexically_normal();
  if (path.size() < 2 || path[1] != ':' || (path[0] != 'C' && path[0] != 'c')) return std::nullopt;
  std::string rest = path.substr(2);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
  const fs::path disk = (home_ / rest).lexically_normal();
  // ".." never leaves the drive.
  const auto rel = disk.lexically_relative(home_);
  if (rel.empty() || *rel.begin() == "..") return home_;
  return disk;
}

std::string PeerPaths::fromDisk(const fs::path& path) const {
  fs::path normal = path.lexically_normal();
  std::string text = normal.string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  if (!windows_) return text;
  const auto rel = fs::path(text).lexically_relative(home_);
  if (rel.empty() || *rel.begin() == "..") return text;
  if (rel == ".") return std::string(kDrive) + "\\";
  return std::string(kDrive) + "\\" + relative(rel.generic_string());
}

std::string PeerPaths::relative(const std::string& relPath) const {
  if (!windows_) return relPath;
  std::string text = relPath;
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

std::variant<Json, FileError> readDirectory(const PeerPaths& side, const std::string& path, bool showHidden,
                                            std::int32_t id) {
  if (side.isDriveList(path)) {
    return listing(id, "/", Json::array({entryJson(EntryType::Drive, 0, kDrive, 0)}));
  }
  FileError error;
  const auto dir = diskPath(side, path, &error);
  if (!dir) return error;
  auto names = namesIn(*dir);
  if (auto* failed = std::get_if<FileError>(&names)) return *failed;
  Json entries = Json::array();
  for (const std::string& name : std::get<std::vector<std::string>>(names)) {
    if (!showHidden && isHidden(name)) continue;
    if (auto entry = describe(*dir / name, name)) entries.push_back(std::move(*entry));
  }
  return listing(id, side.fromDisk(*dir), std::move(entries));
}

std::variant<Json, FileError> readEmptyDirs(const PeerPaths& side, const std::string& path, bool showHidden) {
  FileError error;
  const auto dir = diskPath(side, path, &error);
  if (!dir) return error;
  Json found = Json::array();
  if (auto failed = collectEmpty(side, *dir, showHidden, found)) return *failed;
  return found;
}

std::variant<Json, FileError> readFilesToRemove(const PeerPaths& side, std::int32_t id, const std::string& path,
                                                bool showHidden) {
  FileError error;
  const auto dir = diskPath(side, path, &error);
  if (!dir) return error;
  Json entries = Json::array();
  // A link (to a directory too) is removed as the link itself.
  auto failed = walkFiles(*dir, "", showHidden, [&](const fs::path&, const std::string& rel, const struct stat& own) {
    entries.push_back(entryJson(S_ISLNK(own.st_mode) ? EntryType::FileLink : EntryType::File, own.st_mtime,
                                side.relative(rel), S_ISREG(own.st_mode) ? own.st_size : 0));
  });
  if (failed) return *failed;
  return listing(id, side.fromDisk(*dir), std::move(entries));
}

std::variant<std::vector<SourceFile>, FileError> sourceFiles(const fs::path& dir, bool showHidden) {
  std::vector<SourceFile> files;
  auto failed = walkFiles(dir, "", showHidden, [&](const fs::path& path, const std::string& rel, const struct stat& own) {
    struct stat target {};
    if (S_ISREG(own.st_mode)) {
      files.push_back({rel, own.st_size});
    } else if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
      files.push_back({rel, target.st_size});
    }
  });
  if (failed) return *failed;
  return files;
}

std::optional<FileError> removeFile(const PeerPaths& side, const std::string& path) {
  FileError error;
  const auto disk = diskPath(side, path, &error);
  if (!disk) return error;
  struct stat own {};
  if (::lstat(disk->c_str(), &own) != 0) return osError(errno);
  if (S_ISDIR(own.st_mode)) return osError(EISDIR);
  if (::unlink(disk->c_str()) != 0) return osError(errno);
  return std::nullopt;
}

std::optional<FileError> removeEmptyDirs(const PeerPaths& side, const std::string& path) {
  FileError error;
  const auto disk = diskPath(side, path, &error);
  if (!disk) return error;
  if (!isDirectoryNoFollow(*disk)) return osError(ENOTDIR);
  return removeEmptyBelow(*disk);
}

std::optional<FileError> createDir(const PeerPaths& side, const std::string& path) {
  FileError error;
  const auto disk = diskPath(side, path, &error);
  if (!disk) return error;
  std::error_code code;
  fs::create_directories(*disk, code);
  if (code) return FileError{code.message()};
  return std::nullopt;
}

std::optional<FileError> renameEntry(const PeerPaths& side, const std::string& path, const std::string& newName) {
  if (newName.empty() || newName == "." || newName == ".." || newName.find('/') != std::string::npos ||
      newName.find('\0') != std::string::npos || (side.windows() && newName.find('\\') != std::string::npos)) {
    return osError(EINVAL);
  }
  FileError error;
  const auto disk = diskPath(side, path, &error);
  if (!disk) return error;
  const fs::path target = disk->parent_path() / newName;
  if (::renameat2(AT_FDCWD, disk->c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) return osError(errno);
  return std::nullopt;
}

}  // namespace marovane::standin
