#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/result.h"

namespace marovane::standin {

// A folder of the user's private update folder that this process holds: while it is held, no
// other process of this user (a second app, the user's server, a later start) takes it for one
// that an earlier run left behind. It is held by a lock on the folder itself, which the system
// lets go when the process ends, however it ends.
class HeldFolder {
 public:
  // Makes `name` inside the private folder `root` and holds it; why it cannot, otherwise.
  static vqx::Result<std::shared_ptr<HeldFolder>, std::string> make(const std::filesystem::path& root, const std::string& name);
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  HeldFolder(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::filesystem::path path_;
  int fd_;
};

// Removes from the private folder `root` every entry that no running process holds: what
// earlier runs left there when they ended before they could clean up.
void removeUnheldFolders(const std::filesystem::path& root);

}  // namespace marovane::standin
