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

// Secrets under a name that is harmless elsewhere: operation, argument. What is typed into a
// terminal holds the passwords its programs ask for (sudo, ssh, a database's prompt).
constexpr std::pair<const char*, const char*> kSecretValues[] = {
    {"session_input_os_password", "value"},
    {"main_handle_wayland_screencast_restore_token", "value"},
    {"session_send_terminal_input", "data"},
};

// Options whose value is a secret, in the operations that set an option by key (or name) and
// value: the account token, the sealed second factor and bot, the OS account's password, and the
// lists of who may connect, which tell an onlooker where this machine's peers sit.
constexpr const char* kSecretOptions[] = {"access_token", "2fa", "bot", "whitelist", "id-whitelist", "os-password"};

// Fields of an account-server request that carry a secret: the body's (a peer's shared password
// and remembered password hash among them), and the header of the bearer token.
constexpr const char* kSecretBodyFields[] = {"password", "verificationCode", "tfaCode", "secret", "access_token",
                                             "code", "hash"};
// What the account caches hold of secrets: the token and the peers' passwords and hashes.
constexpr const char* kSecretCacheFields[] = {"access_token", "password", "hash"};
constexpr const char* kSecretHeaders[] = {"Authorization"};

template <std::size_t N>
bool named(const std::string& name, const char* const (&names)[N]) {
  for (const char* secret : names) {
    if (name == secret) return true;
  }
  return false;
}

// Writes the values of the named members as "<redacted>", at any depth: in nested objects and
// lists, and inside texts that are themselves JSON objects or lists (a legacy address book
// travels as JSON text inside its body). Whether anything was redacted.
template <std::size_t N>
bool redactNested(nlohmann::ordered_json& json, const char* const (&names)[N]) {
  bool changed = false;
  if (json.is_object()) {
    for (auto& [name, value] : json.items()) {
      if (!value.is_null() && named(name, names)) {
        value = kRedacted;
        changed = true;
      } else {
        changed = redactNested(value, names) || changed;
      }
    }
  } else if (json.is_array()) {
    for (auto& value : json) changed = redactNested(value, names) || changed;
  } else if (json.is_string()) {
    const std::string& text = json.get_ref<const std::string&>();
    if (text.empty() || (text.front() != '{' && text.front() != '[')) return false;
    auto inner = nlohmann::ordered_json::parse(text, nullptr, false);
    if (inner.is_discarded() || !redactNested(inner, names)) return false;
    json = inner.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return true;
  }
  return changed;
}

// A JSON text with the values of the named members written as "<redacted>"; the text as it is
// when it is no JSON object.
template <std::size_t N>
std::string redactedMembers(const std::string& text, const char* const (&names)[N]) {
  auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!json.is_object()) return text;
  redactNested(json, names);
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The secret members redacted anywhere in a body, also inside members whose value is JSON text of
// its own: the legacy address book sends its whole document, peers' hashes included, as text
// inside "data".
std::string redactedBody(const std::string& text) {
  auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!json.is_object() && !json.is_array()) return text;
  redactNested(json, kSecretBodyFields);
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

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
  // An option set by key (or name) and value: the value of a secret option.
  const auto value = shown.find("value");
  for (const char* naming : {"key", "name"}) {
    const auto key = shown.find(naming);
    if (key != shown.end() && key->is_string() && named(key->get<std::string>(), kSecretOptions) &&
        value != shown.end() && value->is_string() && !value->get<std::string>().empty()) {
      *value = kRedacted;
    }
  }
  // The account caches hold the account's token.
  if (std::strcmp(operation, "main_save_ab") == 0 || std::strcmp(operation, "main_save_group") == 0) {
    const auto text = shown.find("json");
    if (text != shown.end() && text->is_string()) *text = redactedMembers(text->get<std::string>(), kSecretCacheFields);
  }
  if (std::strcmp(operation, "main_http_request") == 0) {
    for (const char* name : {"body", "header"}) {
      const auto text = shown.find(name);
      if (text == shown.end() || !text->is_string()) continue;
      *text = std::strcmp(name, "body") == 0 ? redactedBody(text->get<std::string>())
                                             : redactedMembers(text->get<std::string>(), kSecretHeaders);
    }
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
