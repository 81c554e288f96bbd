#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace marovane::standin {

// The file system as each side of a file-transfer session sees it. Both sides live on this
// machine: this computer's paths are its own, and so are the peer's, except that a "Windows"
// peer shows its home folder as drive C: (the only entry of its drive list "/") and writes its
// paths with backslashes.

// The kinds of a listed entry as the UI reads them: below 3 a directory, 3 a drive, above 3 a
// file.
enum class EntryType : int { Dir = 0, DirLink = 2, Drive = 3, File = 4, FileLink = 5 };

// An OS failure with its text ("No such file or directory").
struct FileError {
  std::string text;
};

class PeerPaths {
 public:
  // This computer's side.
  static PeerPaths local(std::filesystem::path home);
  // The peer's side: its home and whether it shows it as a Windows drive.
  static PeerPaths peer(std::filesystem::path root, bool windows);

  bool windows() const { return windows_; }
  const std::filesystem::path& home() const { return home_; }
  // The path on this machine of a path of the side; "" is the side's home. None for a Windows
  // path outside drive C: (and for the drive list itself).
  std::optional<std::filesystem::path> toDisk(const std::string& path) const;
  // The side's form of a path on this machine.
  std::string fromDisk(const std::filesystem::path& path) const;
  // A relative path (components joined by "/") in the side's form.
  std::string relative(const std::string& relPath) const;
  // True for the drive list of a Windows side.
  bool isDriveList(const std::string& path) const;

 private:
  PeerPaths(std::filesystem::path home, bool windows) : home_(std::move(home)), windows_(windows) {}
  std::filesystem::path home_;
  bool windows_;
};

// A listing as the UI decodes it: {"id", "path", "entries": [{"entry_type", "modified_time",
// "name", "size"}]}. Hidden entries (a name beginning with ".") only with showHidden.
std::variant<nlohmann::ordered_json, FileError> readDirectory(const PeerPaths& side, const std::string& path,
                                                              bool showHidden, std::int32_t id = 0);
// Every empty directory at or below path, each as a listing without entries.
std::variant<nlohmann::ordered_json, FileError> readEmptyDirs(const PeerPaths& side, const std::string& path,
                                                              bool showHidden);
// Every file below path for a removal: names relative to path, in the side's form; a symbolic
// link is listed as a file and never followed.
std::variant<nlohmann::ordered_json, FileError> readFilesToRemove(const PeerPaths& side, std::int32_t id,
                                                                  const std::string& path, bool showHidden);

// One file (or link) removed; a directory is refused.
std::optional<FileError> removeFile(const PeerPaths& side, const std::string& path);
// The directory and the empty directories below it, deepest first; links are not followed and
// keep their directory.
std::optional<FileError> removeEmptyDirs(const PeerPaths& side, const std::string& path);
std::optional<FileError> createDir(const PeerPaths& side, const std::string& path);
// Renames to a new name in the same directory; an existing name is refused.
std::optional<FileError> renameEntry(const PeerPaths& side, const std::string& path, const std::string& newName);

// A file a transfer copies: its path relative to the copied folder ("/" between components) and
// its size.
struct SourceFile {
  std::string rel;
  std::int64_t size = 0;
};
// The files below a folder that a transfer copies, in a stable order: regular files and links
// to regular files; links to folders are not followed.
std::variant<std::vector<SourceFile>, FileError> sourceFiles(const std::filesystem::path& dir, bool showHidden);

// The text of an errno value.
FileError osError(int code);

}  // namespace marovane::standin
