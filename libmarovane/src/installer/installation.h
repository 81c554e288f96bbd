#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace marovane::standin {

// Where this machine's copy of the app lives, and putting it there: the stand-in's answer to the
// install page. The installation is recorded in a receipt below the root, so a later process of
// the same machine knows it is installed, as the real system does from its applications folder.
class Installation {
 public:
  static Installation& instance();

  // The folder an installation goes to by default: /Applications/<app name>.app below the root.
  std::filesystem::path defaultPath() const;
  // The current installation's folder when the app is installed, else the default one.
  std::filesystem::path installPath();
  // Whether the app is installed: the build configuration says so, or an installation this
  // machine recorded still has its folder. The one answer every page that asks gets.
  bool installed();

  // Copies the program's files into `target` and records the installation once every file is
  // in; throws std::runtime_error with the reason.
  void install(const std::string& options, const std::filesystem::path& target);
  // Installs, then starts the installed program; a failure is logged and thrown as the
  // operation's failure with its reason.
  void installAndStart(const std::string& options, const std::filesystem::path& target);
  // Starts the program from the folder it runs from, as the app (without the installer's
  // argument); a failure is thrown as the operation's failure.
  void runWithoutInstall();
  // The app's executable in a program folder.
  static std::filesystem::path programIn(const std::filesystem::path& folder);

  // The folder whose files an installation copies: the build configuration's "install-source",
  // else the folder of the running executable.
  static std::filesystem::path sourceFolder();

 private:
  Installation() = default;
  std::filesystem::path receiptPath() const;
  std::optional<std::filesystem::path> recordedPath();

  std::mutex mutex_;  // held while an installation copies and records, so two never interleave
};

// Defines install_install_path, install_install_options, install_install_me,
// install_show_run_without_install, install_run_without_install and main_is_installed.
void defineInstallation();

}  // namespace marovane::standin
