#include "config/paths.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "base/utf8.h"
#include "config/app_name.h"
#include "config/home_dir.h"

namespace vqx::config {
namespace {

std::string dashes_for_blanks(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '-');
  return text;
}

std::string bundle_name() {
  const std::string org = dashes_for_blanks(org_name());
  const std::string app = dashes_for_blanks(app_name());
  if (org.empty()) return app;
  if (app.empty()) return org;
  return org + "." + app;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::mutex ipc_root_mutex;
std::optional<std::filesystem::path> ipc_root_override;

std::string ipc_root() {
  std::lock_guard lock(ipc_root_mutex);
  return ipc_root_override ? ipc_root_override->string() : std::string("/tmp");
}

bool is_daemon_postfix(std::string_view postfix) {
  return postfix == "_service" || (postfix.size() >= 8 && postfix.starts_with("_uinput_"));
}

}  // namespace

std::filesystem::path config_dir(std::string_view sub_path) {
  const std::filesystem::path home = home_dir();
  if (home.empty()) return {};
  // Built as text: the path's own joins split every component again, on each of the daemon's
  // reads of a configuration file.
  std::string folder = home.string();
  if (folder.back() != '/') folder += '/';
  folder += "Library/Application Support/";
  if (const std::string bundle = bundle_name(); !bundle.empty() && bundle.front() == '/') {
    folder = bundle;
  } else {
    folder += bundle;
  }
  if (is_valid_utf8(folder)) replace_all(folder, "Application Support", "Preferences");
  if (!sub_path.empty() && sub_path.front() == '/') return std::string(sub_path);
  if (folder.empty() || folder.back() != '/') folder += '/';
  folder += sub_path;
  return folder;
}

std::filesystem::path config_file_path(std::string_view suffix) {
  const std::filesystem::path dir = config_dir(app_name() + std::string(suffix));
  if (dir.empty()) return {};
  return dir.string() + ".toml";
}

std::filesystem::path log_dir() {
  if (const std::filesystem::path home = home_dir(); !home.empty()) {
    return home / ("Library/Logs/" + app_name());
  }
  std::string folder = config_dir("").string();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
  return parent.empty() ? std::filesystem::path() : parent / "log";
}

std::string ipc_dir(std::uint32_t uid, std::string_view postfix) {
  const std::string app = app_name();
  const std::string root = ipc_root();
  if (is_daemon_postfix(postfix)) return root + "/" + app + "-service";
  return root + "/" + app + "-" + std::to_string(uid);
}

std::string ipc_path(std::string_view postfix) {
  const std::filesystem::path path =
      std::filesystem::path(ipc_dir(static_cast<std::uint32_t>(::geteuid()), postfix)) / ("ipc" + std::string(postfix));
  std::string text = path.string();
  return is_valid_utf8(text) ? text : std::string();
}

void set_ipc_root_override(std::optional<std::filesystem::path> root) {
  std::lock_guard lock(ipc_root_mutex);
  ipc_root_override = std::move(root);
}

}  // namespace vqx::config
