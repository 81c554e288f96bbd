#include "platform/launchd/app_identity.h"

#include "config/app_name.h"
#include "platform/launchd/main_bundle.h"

namespace marovane::platform::launchd {
namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

// Names pass the character rule before they reach a path, so ASCII folding is the whole
// lower-case mapping that matters; other bytes are left as they are.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string correct_app_name(std::string_view text, std::string_view app_name,
                             const std::optional<std::string>& bundle_identifier) {
  std::string out(text);
  if (bundle_identifier) replace_all(out, kTemplateBundleIdentifier, *bundle_identifier);
  replace_all(out, kTemplateLowerName, ascii_lower(app_name));
  replace_all(out, kTemplateName, app_name);
  return out;
}

std::string correct_app_name(std::string_view text) {
  const std::optional<std::string> identifier = main_bundle_identifier();
  std::string out = correct_app_name(text, vqx::config::app_name(), identifier);
  return out;
}

vqx::Result<void, std::string> validate_app_name(std::string_view name) {
  if (name.empty()) return std::string("Application name must not be empty.");
  bool valid = is_ascii_alnum(name.front()) || name.front() == '_';
  for (std::size_t i = 1; valid && i < name.size(); ++i) {
    valid = is_ascii_alnum(name[i]) || name[i] == '_' || name[i] == '-';
  }
  if (!valid) {
    return std::string("Application name must start with ") + "a letter, number, or underscore" +
           " and contain only letters, numbers, hyphens, and underscores.";
  }
  return {};
}

InstallationLayout InstallationLayout::for_app(std::string_view name) {
  InstallationLayout layout;
  layout.app_name = std::string(name);
  layout.daemon_label = "com.tolbryn." + layout.app_name + "_service";
  layout.agent_label = "com.tolbryn." + layout.app_name + "_server";
  layout.daemon_plist = "/Library/LaunchDaemons/" + layout.daemon_label + ".plist";
  layout.agent_plist = "/Library/LaunchAgents/" + layout.agent_label + ".plist";
  layout.installed_bundle = "/Applications/" + layout.app_name + ".app";
  layout.app_executable = layout.installed_bundle + "/Contents/MacOS/" + layout.app_name;
  layout.daemon_executable = layout.installed_bundle + "/Contents/MacOS/service";
  return layout;
}

}  // namespace marovane::platform::launchd
