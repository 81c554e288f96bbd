#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

// Who the installed app is: the names its launchd jobs, bundle and paths are formed from, the
// rewrite of a job template for them, and the rule an app name must meet before it enters a
// path written as root or a script.
namespace marovane::platform::launchd {

// The words a template is written with for the stock product.
inline constexpr std::string_view kTemplateBundleIdentifier = "com.tolbryn.marovane";
inline constexpr std::string_view kTemplateLowerName = "marovane";
inline constexpr std::string_view kTemplateName = "Marovane";

// The template with every "com.tolbryn.marovane" replaced by the bundle identifier (when there
// is one), then every "marovane" by the lower-case app name, then every "Marovane" by the app
// name; each pass left to right without overlaps, over the whole text.
std::string correct_app_name(std::string_view text, std::string_view app_name,
                             const std::optional<std::string>& bundle_identifier);

// The same with the configured app name and the main bundle's identifier, read now.
std::string correct_app_name(std::string_view text);

// Success, or "Application name must not be empty." / the character rule's message.
vqx::Result<void, std::string> validate_app_name(std::string_view name);

// The paths and labels of an installation of the app named `name`, as on the real system
// (callers resolve the paths under the relocatable root where they touch them).
struct InstallationLayout {
  std::string app_name;
  std::string daemon_label;       // "com.tolbryn." N "_service"
  std::string agent_label;        // "com.tolbryn." N "_server"
  std::string daemon_plist;       // "/Library/LaunchDaemons/" daemon label ".plist"
  std::string agent_plist;        // "/Library/LaunchAgents/" agent label ".plist"
  std::string installed_bundle;   // "/Applications/" N ".app"
  std::string app_executable;     // the bundle's "Contents/MacOS/" N
  std::string daemon_executable;  // the bundle's "Contents/MacOS/service"

  static InstallationLayout for_app(std::string_view name);
};

}  // namespace marovane::platform::launchd
