#pragma once

#include <string>

// The shell program that replaces the installed application as root: it stops the daemon and
// every graphical user's agent, puts the verified bundle in place with one atomic exchange, lets
// the new release write its launchd definitions, reloads daemon and agents and waits until both
// demonstrably run; any exit before the commit rolls everything back from its EXIT trap and
// leaves the failure marker the scheduler waits out.
namespace marovane::platform {

// The eleven values the install fills in.
struct RootUpdateScriptParameters {
  std::string agent_plist;
  std::string agent_uids;  // decimal ids separated by one blank; 0 is the login window
  std::string agent_label;
  std::string app_name;
  std::string daemon_label;
  std::string daemon_plist;
  std::string work_dir;
  std::string installed_bundle;
  std::string daemon_plist_backup;
  std::string agent_plist_backup;
  std::string extracted_bundle;
};

// Where the rest of the installation lives and how the script waits; the defaults are the real
// system's and the fixed bounds.
struct RootUpdateScriptSetting {
  std::string failure_marker = "/var/root/.marovaneupdate_failed";
  std::string daemon_socket;        // "/tmp/" N "-service/ipc_service"
  std::string agent_socket_prefix;  // "/tmp/" N "-", followed by a uid and "/ipc"
  std::string bundle_owner = "root:wheel";
  std::string tool_path_prefix;     // folders put before the inherited search path, "" for none
  std::string seq = "/usr/bin/seq";
  std::string pass_sleep = "1";     // seconds at the end of each pass of a wait loop and
                                    // between the polls of the new release's plist writer
  std::string confirm_sleep = "2";  // seconds before a goal that held is confirmed
};

// The setting of the installation under the relocatable root: resolved paths, the root user's
// owner text, and the root's own tool folders first in the search path when it is relocated.
RootUpdateScriptSetting root_update_script_setting(const std::string& app_name);

// The script's text; every value is written single-quoted.
std::string root_update_script(const RootUpdateScriptParameters& parameters, const RootUpdateScriptSetting& setting);

// `value` as one single-quoted shell word.
std::string shell_quote(const std::string& value);

}  // namespace marovane::platform
