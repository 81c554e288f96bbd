#include "platform/silent_install/silent_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/utf8.h"
#include "config/app_name.h"
#include "log/log.h"
#include "platform/command_status.h"
#include "platform/detached_process.h"
#include "platform/launchd/app_identity.h"
#include "platform/os_error.h"
#include "platform/private_directory.h"
#include "platform/root_dir.h"
#include "platform/root_update_script/root_update_script.h"
#include "platform/verified_dmg/verified_dmg.h"
#include "process/system_command_runner.h"
#include "process/tool_paths.h"

namespace marovane::platform {
namespace {

namespace fs = std::filesystem;
using vqx::process::Tool;
using vqx::process::tool_command;
using TextResult = vqx::Result<std::string, std::string>;

auto install_log() { return vqx::log::get("libmarovane::platform::macos"); }

constexpr auto kPause = std::chrono::seconds(3);

std::string os_error() { return os_error_text(errno); }

// Removes the work folder; a failure is logged or ignored as the step says.
void remove_work_dir(const std::string& work_dir, bool log_failure) {
  std::error_code error;
  fs::remove_all(work_dir, error);
  if (error && log_failure) {
    install_log()->warn("[root-update] Failed to remove temp dir {}: {}", work_dir, error.message());
  }
}

TextResult plist_value(const vqx::process::CommandRunner& runner, const std::string& plist, const std::string& key,
                       const std::string& failed, const std::string& not_utf8, const std::string& empty) {
  const auto printed = runner.run(tool_command(Tool::PlistBuddy, {"-c", "Print :" + key, plist}));
  if (printed.status == vqx::process::CommandResult::Status::FailedToStart) return TextResult::failure(printed.error);
  if (!printed.succeeded()) return TextResult::failure(failed + trimmed_error_output(printed));
  if (!vqx::is_valid_utf8(printed.out)) return TextResult::failure(not_utf8 + "invalid utf-8 sequence");
  std::string value = trim_blanks(printed.out);
  if (value.empty()) return TextResult::failure(empty);
  return TextResult::success(std::move(value));
}

std::string joined(const std::vector<uid_t>& uids) {
  std::string text;
  for (const uid_t uid : uids) text += (text.empty() ? "" : " ") + std::to_string(uid);
  return text;
}

// The canonical form of a path that must exist, or the system's error.
TextResult canonical_path(const fs::path& path) {
  std::error_code error;
  const fs::path resolved = fs::canonical(path, error);
  if (error) return TextResult::failure(path.string() + ": " + error.message());
  return TextResult::success(resolved.string());
}

bool lies_within(const fs::path& path, const fs::path& root) {
  auto root_part = root.begin();
  auto path_part = path.begin();
  for (; root_part != root.end(); ++root_part, ++path_part) {
    if (path_part == path.end() || *path_part != *root_part) return false;
  }
  return true;
}

}  // namespace

vqx::Result<void, std::string> validate_staged_tree(const std::string& path,
                                                    const std::optional<std::string>& framework_root) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return path + ": " + os_error();
  if (S_ISREG(status.st_mode)) return {};
  if (S_ISDIR(status.st_mode)) {
    std::error_code error;
    fs::directory_iterator entries(path, error);
    if (error) return path + ": " + error.message();
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
      if (error) return path + ": " + error.message();
      const fs::path entry = fs::path(path) / entries->path().filename();
      const std::string name = entries->path().filename().string();
      std::optional<std::string> root = framework_root;
      if (vqx::is_valid_utf8(name) && name.size() >= 10 && name.ends_with(".framework")) {
        struct stat entry_status {};
        if (::lstat(entry.c_str(), &entry_status) != 0) return entry.string() + ": " + os_error();
        if (S_ISDIR(entry_status.st_mode)) root = entry.string();
      }
      if (auto valid = validate_staged_tree(entry.string(), root); !valid) return valid;
    }
    if (error) return path + ": " + error.message();
    return {};
  }
  if (S_ISLNK(status.st_mode)) {
    if (!framework_root) return "[root-update] symlink outside framework: " + path;
    std::error_code error;
    fs::path target = fs::read_symlink(path, error);
    if (error) return path + ": " + error.message();
    if (target.empty() || target.is_relative()) {
      const fs::path parent = fs::path(path).parent_path();
      target = (parent.empty() ? fs::path("/") : parent) / target;
    }
    auto resolved_target = canonical_path(target);
    if (!resolved_target) return std::move(resolved_target).error();
    auto resolved_root = canonical_path(*framework_root);
    if (!resolved_root) return std::move(resolved_root).error();
    if (!lies_within(*resolved_target, *resolved_root)) return "[root-update] symlink in update bundle: " + path;
    return {};
  }
  return "[root-update] unsupported file in update bundle: " + path;
}

vqx::Result<std::string, std::string> read_bundle_plist_value(const vqx::process::CommandRunner& runner,
                                                              const std::string& bundle, const std::string& key) {
  return plist_value(runner, bundle + "/Contents/Info.plist", key, "[root-update] failed to read bundle plist value " + key + ": ",
                     "[root-update] bundle plist value " + key + " is not UTF-8: ",
                     "[root-update] bundle plist value " + key + " is empty");
}

vqx::Result<std::string, std::string> read_staged_bundle_version(const vqx::process::CommandRunner& runner,
                                                                 const std::string& info_plist) {
  return plist_value(runner, info_plist, "CFBundleShortVersionString", "[root-update] failed to read staged bundle version: ",
                     "[root-update] staged bundle version is not UTF-8: ", "[root-update] staged bundle version is empty");
}

std::array<std::string, 2> bundle_recovery_paths(const std::string& installed_bundle) {
  return {installed_bundle + ".bak", installed_bundle + ".failed-update"};
}

vqx::Result<void, std::string> backup_installed_plist(const std::string& source, const std::string& backup) {
  struct stat status {};
  if (::lstat(source.c_str(), &status) != 0) {
    if (errno == ENOENT) return "[root-update] required installed plist is missing: " + source;
    return os_error();
  }
  if (!S_ISREG(status.st_mode)) return "[root-update] plist is not a regular file: " + source;
  std::error_code error;
  fs::copy_file(source, backup, fs::copy_options::overwrite_existing, error);
  if (!error) fs::permissions(backup, static_cast<fs::perms>(status.st_mode & 07777), error);
  if (error) return error.message();
  return {};
}

InstallEnvironment system_install_environment(std::function<bool()> no_active_connections,
                                              std::function<std::vector<uid_t>()> gui_session_uids) {
  InstallEnvironment environment;
  environment.runner = &vqx::process::system_command_runner();
  environment.clock = &clock();
  environment.no_active_connections = std::move(no_active_connections);
  environment.gui_session_uids = std::move(gui_session_uids);
  environment.launch = spawn_detached;
  return environment;
}

vqx::Result<void, std::string> install_root_update(const std::string& image, const std::string& expected_version,
                                                   const InstallEnvironment& environment) {
  const vqx::process::CommandRunner& runner = *environment.runner;
  const std::string name = vqx::config::app_name();
  if (auto valid = launchd::validate_app_name(name); !valid) return valid;
  const launchd::InstallationLayout layout = launchd::InstallationLayout::for_app(name);
  const std::string installed_bundle = resolve(layout.installed_bundle).string();
  const std::string daemon_plist = resolve(layout.daemon_plist).string();
  const std::string agent_plist = resolve(layout.agent_plist).string();

  auto made = make_private_directory(runner, resolve("/tmp/.marovaneupdate-root-XXXXXX").string(),
                                     {"", "[root-update] mktemp output error: ", "[root-update] Failed to create temp directory"});
  if (!made) return std::move(made).error();
  const std::string work_dir = *made;
  while (::chmod(work_dir.c_str(), 0700) != 0) {
    if (errno != EINTR) return os_error();
  }
  install_log()->info("[root-update] Starting silent root update from {}", image);
  if (!environment.no_active_connections()) return "[root-update] Active session detected, deferring update.";
  struct stat status {};
  if (::stat(work_dir.c_str(), &status) != 0) return "[root-update] Temp directory does not exist: " + vqx::quoted_for_message(work_dir);

  auto mounted = mount_update_dmg(runner, image);
  if (!mounted) return std::move(mounted).error();
  const std::string source_bundle = mounted->mount_dir + "/" + name + ".app";
  const std::string extracted_bundle = work_dir + "/" + name + ".app";
  const auto copied = runner.run(tool_command(Tool::Ditto, {source_bundle, extracted_bundle},
                                              std::chrono::duration_cast<std::chrono::milliseconds>(kImageToolTimeout)));
  std::optional<std::string> copy_error;
  if (copied.status == vqx::process::CommandResult::Status::FailedToStart) {
    copy_error = copied.error;
  } else if (!copied.succeeded()) {
    copy_error = "Failed to copy application from " + source_bundle + " to " + extracted_bundle + ": " +
                 exit_status_text(copied);
  } else if (::stat(extracted_bundle.c_str(), &status) != 0) {
    copy_error = "Copy operation failed - destination not found at " + extracted_bundle;
  }
  detach_update_dmg(runner, std::move(*mounted));
  if (copy_error) return *copy_error;
  install_log()->info("[root-update] DMG extracted to {}", work_dir);

  if (auto valid = validate_staged_tree(extracted_bundle); !valid) return valid;
  auto installed_id = read_bundle_plist_value(runner, installed_bundle, "CFBundleIdentifier");
  if (!installed_id) return std::move(installed_id).error();
  auto candidate_id = read_bundle_plist_value(runner, extracted_bundle, "CFBundleIdentifier");
  if (!candidate_id) return std::move(candidate_id).error();
  if (*installed_id != *candidate_id) return "[root-update] candidate bundle identifier mismatch";
  auto version = read_staged_bundle_version(runner, extracted_bundle + "/Contents/Info.plist");
  if (!version) {
    remove_work_dir(work_dir, true);
    return std::move(version).error();
  }
  if (*version != expected_version) {
    remove_work_dir(work_dir, true);
    return "[root-update] staged bundle version mismatch: expected " + vqx::quoted_for_message(expected_version) + ", found " +
           vqx::quoted_for_message(*version);
  }
  // A bundle left aside by an earlier swap must be looked at by a person before any update.
  for (const std::string& leftover : bundle_recovery_paths(installed_bundle)) {
    if (::lstat(leftover.c_str(), &status) == 0) {
      remove_work_dir(work_dir, false);
      return "[root-update] stale application recovery path requires inspection: " + leftover;
    }
    if (errno != ENOENT) {
      const std::string error = os_error();
      remove_work_dir(work_dir, false);
      return error;
    }
  }
  const std::string daemon_backup = work_dir + "/daemon_plist.bak";
  const std::string agent_backup = work_dir + "/agent_plist.bak";
  if (auto backed = backup_installed_plist(daemon_plist, daemon_backup); !backed) return backed;
  if (auto backed = backup_installed_plist(agent_plist, agent_backup); !backed) return backed;
  const std::string staged_service = extracted_bundle + "/Contents/MacOS/service";
  if (::stat(staged_service.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return "[root-update] staged service binary is missing: " + staged_service;
  }
  if (!environment.no_active_connections()) {
    remove_work_dir(work_dir, false);
    return "[root-update] Active session detected after extraction, deferring update.";
  }
  environment.clock->sleep_for(kPause);
  if (!environment.no_active_connections()) return "[root-update] active session started before update launch";

  const std::vector<uid_t> first_users = environment.gui_session_uids();
  RootUpdateScriptSetting setting = root_update_script_setting(name);
  setting.pass_sleep = environment.pass_sleep;
  setting.confirm_sleep = environment.confirm_sleep;
  const RootUpdateScriptParameters parameters{agent_plist,       joined(first_users), layout.agent_label,
                                              name,              layout.daemon_label, daemon_plist,
                                              work_dir,          installed_bundle,    daemon_backup,
                                              agent_backup,      extracted_bundle};
  const std::string script_path = work_dir + "/marovane_update.sh";
  const std::string script = root_update_script(parameters, setting);
  const int fd = ::open(script_path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return os_error();
  std::size_t written = 0;
  while (written < script.size()) {
    const ssize_t count = ::write(fd, script.data() + written, script.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const std::string error = os_error();
      ::close(fd);
      return error;
    }
    written += static_cast<std::size_t>(count);
  }
  if (::close(fd) != 0) return os_error();
  const auto executable = runner.run(tool_command(Tool::Chmod, {"+x", script_path}));
  if (executable.status == vqx::process::CommandResult::Status::FailedToStart) return executable.error;
  if (!executable.succeeded()) {
    return "[root-update] failed to make update script executable: " + exit_status_text(executable);
  }
  if (environment.gui_session_uids() != first_users) return "[root-update] GUI session set changed before update launch";
  if (!environment.no_active_connections()) return "[root-update] active session started before update launch";
  auto launched = environment.launch({vqx::process::tool_path(Tool::Bash).string(), script_path});
  if (!launched) return std::move(launched).error();
  install_log()->info("[root-update] Update script launched.");
  return {};
}

}  // namespace marovane::platform
