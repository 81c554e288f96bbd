#include "standin/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace marovane::standin {

namespace {

const auto kLoaded = std::chrono::steady_clock::now();

// Argument names that carry a secret in every operation that has them.
constexpr const char* kSecretArguments[] = {"password", "osPassword", "code", "connToken", "token", "pin"};

// Secrets under a name that is harmless elsewhere: operation, argument.
constexpr std::pair<const char*, const char*> kSecretValues[] = {
    {"session_input_os_password", "value"},
    {"main_handle_wayland_screencast_restore_token", "value"},
};

bool isSecret(const char* operation, const std::string& argument) {
  for (const char* name : kSecretArguments) {
    if (argument == name) return true;
  }
  for (const auto& [op, name] : kSecretValues) {
    if (std::strcmp(operation, op) == 0 && argument == name) return true;
  }
  return false;
}

struct OpenFile {
  std::mutex mutex;  // guards path and fd, and keeps lines whole
  std::string path;
  int fd = -1;
};

OpenFile& openFile() {
  static auto* file = new OpenFile;  // outlives the worker thread at exit
  return *file;
}

// Whether the open file is still the one at the path: one deleted or moved away is created anew.
bool stillAt(int fd, const char* path) {
  struct stat opened {}, named {};
  return fd >= 0 && ::fstat(fd, &opened) == 0 && ::stat(path, &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

void writeAll(int fd, const std::string& line) {
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) return;  // a journal that cannot be written must not stop the call
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

nlohmann::ordered_json redactedArgs(const char* operation, const nlohmann::ordered_json& args) {
  nlohmann::ordered_json shown = args;
  if (!shown.is_object()) return shown;
  for (auto& [name, value] : shown.items()) {
    if (!value.is_null() && isSecret(operation, name)) value = kRedacted;
  }
  return shown;
}

void appendToJournalFile(const char* operation, const nlohmann::ordered_json& args) {
  const char* path = std::getenv(kJournalFileVariable);
  if (path == nullptr || *path == '\0') return;
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kLoaded).count();
  const nlohmann::ordered_json entry{{"ms", ms}, {"op", operation}, {"args", redactedArgs(operation, args)}};
  const std::string line = entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  OpenFile& file = openFile();
  std::lock_guard lock(file.mutex);
  if (file.path != path || !stillAt(file.fd, path)) {
    if (file.fd >= 0) ::close(file.fd);
    file.path = path;
    file.fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }
  if (file.fd >= 0) writeAll(file.fd, line);
}

}  // namespace marovane::standin
