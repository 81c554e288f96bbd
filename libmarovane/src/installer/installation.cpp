#include "installer/installation.h"

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "behaviours/define.h"
#include "behaviours/root_paths.h"
#include "behaviours/test_configuration.h"
#include "config/app_name.h"
#include "installer/program_files.h"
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
  std::ifstream file(receiptPath());
  if (!file) return std::nullopt;
  const auto receipt = nlohmann::json::parse(file, nullptr, false);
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

void Installation::installInBackground(std::string options, fs::path target) {
  std::thread([this, options = std::move(options), target = std::move(target)] {
    try {
      install(options, target);
    } catch (const std::exception& error) {
      logger()->error("the installation into {} failed: {}", target.string(), error.what());
    }
  }).detach();
}

void defineInstallation() {
  define<Op::install_install_path>([]() -> Json { return Installation::instance().installPath().string(); });
  // No box has a stored preference: the page's own defaults apply.
  define<Op::install_install_options>([]() -> Json { return "{}"; });
  define<Op::install_install_me>([](const auto& args) -> Json {
    if (args.path.empty()) throw OperationFailure("INSTALL", "no installation folder was given");
    Installation::instance().installInBackground(args.options, args.path);
    return nullptr;
  });
  // The program can always run from where it is.
  define<Op::install_show_run_without_install>([]() -> Json { return false; });
  // It already runs from where it is: there is nothing more to start.
  define<Op::install_run_without_install>([]() -> Json { return nullptr; });
  define<Op::main_is_installed>([]() -> Json { return Installation::instance().installed(); });
}

}  // namespace marovane::standin
