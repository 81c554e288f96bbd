#include "config/paths.h"

#include <algorithm>
#include <string>

#include "config/app_name.h"
#include "config/home_dir.h"
#include "config/utf8.h"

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

}  // namespace

std::filesystem::path config_dir(std::string_view sub_path) {
  const std::filesystem::path home = home_dir();
  if (home.empty()) return {};
  std::string folder = (home / "Library/Application Support" / bundle_name()).string();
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

}  // namespace vqx::config
