#include "hwcodec/hwcodec_check.h"

#include <mutex>
#include <system_error>
#include <thread>

#include "config/config.h"
#include "config/option_key_names.h"
#include "hwcodec/hwcodec_store.h"
#include "log/log.h"
#include "log/source_site.h"

namespace quarn::hwcodec {
namespace {

using namespace std::chrono_literals;

constexpr int kChecks = 30;
constexpr auto kCheckInterval = 1s;
constexpr auto kAfterKill = 30ms;

auto hwcodec_log() { return vqx::log::get("quarn::common::hwcodec"); }

struct Guard {
  std::mutex mutex;  // held while the guard is spent, so that later callers wait only for that
  bool spent = false;
  CheckEnvironment environment;
};

Guard& guard() {
  static Guard instance;
  return instance;
}

// A tolerated failure: its text, ", " and where it happened.
std::string tolerated(const std::string& error, vqx::log::SourceSite where = vqx::log::SourceSite::current()) {
  return error + ", quarn::common::hwcodec, " + where.file_name() + ":" + std::to_string(where.line()) + ":" +
         std::to_string(where.column());
}

}  // namespace

CheckEnvironment system_check_environment(std::function<std::optional<std::filesystem::path>()> executable) {
  CheckEnvironment environment;
  environment.executable = std::move(executable);
  environment.sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
  environment.start_thread = [](std::function<void()> body) { std::thread(std::move(body)).detach(); };
  return environment;
}

void bind_check_environment(CheckEnvironment environment) {
  std::lock_guard lock(guard().mutex);
  guard().environment = std::move(environment);
}

void start_hwcodec_check() {
  if (vqx::config::Config::get_option(vqx::config::option_keys::kEnableHwcodec) == "N") return;
  if (hwcodec_config_ready()) return;
  std::lock_guard lock(guard().mutex);
  if (guard().spent) return;
  guard().spent = true;
  const CheckEnvironment environment = guard().environment;
  if (!environment.start_thread || !environment.executable || !environment.sleep || environment.spawner == nullptr) {
    return;
  }
  try {
    environment.start_thread([environment] { run_hwcodec_check_process(environment); });
  } catch (const std::system_error&) {
    // No thread: the probe does not run, and the guard stays spent.
  }
}

void run_hwcodec_check_process(const CheckEnvironment& environment) {
  const auto executable = environment.executable();
  if (!executable || !executable->has_filename()) return;
  auto started = environment.spawner->spawn(*executable, {kCheckHwcodecArgument});
  if (!started) return;
  vqx::process::Child& child = **started;

  std::optional<vqx::process::ExitStatus> ended;
  for (int check = 0; check < kChecks && !ended; ++check) {
    environment.sleep(kCheckInterval);
    if (auto status = child.try_wait(); status.ok()) ended = *status;  // a failed check watches on
  }
  if (!ended) {
    if (auto killed = child.kill(); !killed) VQX_DEBUG(hwcodec_log(), "{}", tolerated(killed.error()));
  }
  environment.sleep(kAfterKill);

  const auto log = hwcodec_log();
  if (ended) {
    VQX_INFO(log, "Check hwcodec config, exit with: {}", ended->text());
    return;
  }
  auto last = child.try_wait();
  if (!last) {
    VQX_ERROR(log, "Check hwcodec config, error attempting to wait: {}", last.error());
  } else if (*last) {
    VQX_INFO(log, "Check hwcodec config, exit with: {}", (*last)->text());
  } else {
    VQX_INFO(log, "Check hwcodec config, status not ready yet, let's really wait");
    auto waited = child.wait();
    VQX_INFO(log, "Check hwcodec config, wait result: {}",
             waited ? "Ok(" + waited->text() + ")" : "Err(" + waited.error() + ")");
  }
}

void reset_hwcodec_check_for_tests() {
  std::lock_guard lock(guard().mutex);
  guard().spent = false;
}

}  // namespace quarn::hwcodec
