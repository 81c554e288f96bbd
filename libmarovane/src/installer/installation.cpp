#include "installer/installation.h"

#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/whole_file.h"
#include "behaviours/define.h"
#include "behaviours/root_paths.h"
#include "behaviours/test_configuration.h"
#include "config/app_name.h"
#include "installer/program_files.h"
#include "installer/program_start.h"
#include "log/log.h"

namespace marovane::standin {

namespace fs = std::filesystem;

namespace {

auto logger() { return vqx::log::get("libmarovane::install"); }

fs::path runningExecutableFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path() : executable.parent_path();
}

}  // namespace

Installation& Installation::instance() {
  static auto* installation = new Installation;  // its thread may still run at exit
  return *installation;
}

fs::path Installation::defaultPath() const { return underRoot("/Applications") / (vqx::config::app_name() + ".app"); }

fs::path Installation::receiptPath() const {
  return underRoot("/var/db/receipts") / ("com.tolbryn." + vqx::config::app_name() + ".installation.json");
}

std::optional<fs::path> Installation::recordedPath() {
  const auto text = vqx::read_whole_file(receiptPath());
  if (!text) return std::nullopt;
  const auto receipt = nlohmann::json::parse(*text, nullptr, false);
  if (!receipt.is_object() || !receipt.value("path", nlohmann::json()).is_string()) return std::nullopt;
  fs::path path = receipt["path"].get<std::string>();
  std::error_code error;
  if (!fs::is_directory(path, error)) return std::nullopt;
  return path;
}

fs::path Installation::installPath() { return recordedPath().value_or(defaultPath()); }

bool Installation::installed() { return testConfiguration()->home.installed || recordedPath().has_value(); }

fs::path Installation::sourceFolder() {
  const std::string& configured = testConfiguration()->home.installSource;
  return configured.empty() ? runningExecutableFolder() : fs::path(configured);
}

void Installation::install(const std::string& options, const fs::path& target) {
  std::lock_guard lock(mutex_);
  const fs::path source = sourceFolder();
  const std::size_t files = copyProgramFiles(source, target);
  const fs::path receipt = receiptPath();
  std::error_code error;
  fs::create_directories(receipt.parent_path(), error);
  if (error) throw std::runtime_error("cannot record the installation: " + error.message());
  writeFileAtomically(receipt, nlohmann::json{{"path", fs::weakly_canonical(target).string()}, {"options", options}}.dump());
  logger()->info("installed {} files from {} into {} (options \"{}\")", files, source.string(), target.string(), options);
}

fs::path Installation::programIn(const fs::path& folder) { return folder / vqx::config::app_name(); }

void Installation::installAndStart(const std::string& options, const fs::path& target) {
  try {
    install(options, target);
    startProgram(programIn(target));
  } catch (const std::exception& error) {
    logger()->error("the installation into {} failed: {}", target.string(), error.what());
    throw OperationFailure("INSTALL", error.what());
  }
  logger()->info("the installed program in {} was started", target.string());
}

void Installation::runWithoutInstall() {
  try {
    startProgram(programIn(sourceFolder()));
  } catch (const std::exception& error) {
    logger()->error("the program cannot run without installing it: {}", error.what());
    throw OperationFailure("INSTALL", error.what());
  }
}

void defineInstallation() {
  define<Op::install_install_path>([]() -> Json { return Installation::instance().installPath().string(); });
  // No box has a stored preference: the page's own defaults apply.
  define<Op::install_install_options>([]() -> Json { return "{}"; });
  // Answered once the copy is in and the installed program started (the page then ends the
  // installer), or failed with the reason; on the stand-in's worker, which nothing else waits
  // on while the installer runs.
  define<Op::install_install_me>([](const auto& args) -> Json {
    if (args.path.empty()) throw OperationFailure("INSTALL", "no installation folder was given");
    Installation::instance().installAndStart(args.options, args.path);
    return nullptr;
  });
  // The program can always run from where it is.
  define<Op::install_show_run_without_install>([]() -> Json { return false; });
  // The program from where it is, started as the app without the installer's argument.
  define<Op::install_run_without_install>([]() -> Json {
    Installation::instance().runWithoutInstall();
    return nullptr;
  });
  define<Op::main_is_installed>([]() -> Json { return Installation::instance().installed(); });
}

}  // namespace marovane::standin
