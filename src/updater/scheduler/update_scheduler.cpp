#include "updater/scheduler/update_scheduler.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/utf8.h"
#include "config/app_name.h"
#include "config/config.h"
#include "log/log.h"
#include "platform/console_users/console_users.h"
#include "platform/launchd/app_identity.h"
#include "platform/os_error.h"
#include "platform/private_directory.h"
#include "platform/root_dir.h"
#include "platform/silent_install/silent_install.h"
#include "platform/thread_name.h"
#include "process/system_command_runner.h"
#include "updater/check/software_update_check.h"
#include "updater/download/update_download.h"
#include "updater/fetch/fetch_verified_update.h"
#include "updater/session_query/session_query.h"
#include "url/url.h"

namespace marovane::updater {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStockAppName = "Marovane";
constexpr std::string_view kRootWorkPrefix = ".marovaneupdate-root-";
constexpr std::string_view kDownloadPrefix = ".marovanedownload-";

auto updater_log() { return vqx::log::get("libmarovane::updater"); }

std::string os_error() { return platform::os_error_text(errno); }

// The update lock's descriptor, closed (and the lock released) when the cycle ends.
class LockFile {
 public:
  LockFile() = default;
  explicit LockFile(int fd) : fd_(fd) {}
  LockFile(LockFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  LockFile& operator=(LockFile&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~LockFile() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

// Steps 3 to 6: open without following a link, a root-owned regular file, mode 0600, locked.
vqx::Result<LockFile, std::string> take_update_lock() {
  const std::string path = platform::resolve("/var/run/marovane-update.lock").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return vqx::failure(os_error());
  LockFile lock(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return vqx::failure(os_error());
  if (status.st_uid != platform::root_uid() || !S_ISREG(status.st_mode)) {
    return vqx::failure("[root-update] update lock is not a root-owned regular file");
  }
  while (::fchmod(fd, 0600) != 0) {
    if (errno != EINTR) return vqx::failure(os_error());
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return vqx::failure("[root-update] another update is already running");
    return vqx::failure(os_error());
  }
  return lock;
}

// Step 9: root's own working folders older than half an hour go.
void sweep_stale_working_dirs(const SchedulerEnvironment& environment) {
  const std::string tmp = platform::resolve("/tmp").string();
  DIR* folder = ::opendir(tmp.c_str());
  if (folder == nullptr) return;
  const auto now = environment.wall_now();
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = vqx::utf8_lossy(entry->d_name);
    if (name == "." || name == "..") continue;
    if (!name.starts_with(kRootWorkPrefix) && !name.starts_with(kDownloadPrefix)) continue;
    const std::string path = tmp + "/" + name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) continue;
    const auto modified = std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec) +
                          std::chrono::duration_cast<std::chrono::system_clock::duration>(
                              std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    if (modified > now || std::chrono::duration_cast<std::chrono::seconds>(now - modified).count() <= 1799) continue;
    if (status.st_mode != (S_IFDIR | 0700) || status.st_uid != platform::root_uid()) continue;
    std::error_code error;
    fs::remove_all(path, error);
    if (error) updater_log()->warn("[root-update] Failed to remove stale temp dir {}: {}", path, error.message());
  }
  ::closedir(folder);
}

void remove_download_dir(const std::string& directory) {
  std::error_code error;
  fs::remove_all(directory, error);
  if (error) updater_log()->warn("[root-update] Failed to remove temp dir {}: {}", directory, error.message());
}

// Steps 12 to 20 once the lock is held and a newer release is named; success when the installer
// launched.
vqx::Result<void, std::string> fetch_and_install(const SchedulerEnvironment& environment, const std::string& update_url) {
  auto verified = environment.fetch_update(update_url);
  if (!verified) return std::move(verified).error();
  updater_log()->info("[root-update] New version: {}, downloading from {}", verified->version, verified->url);
  if (!is_allowed_release_url(verified->url, environment.source)) {
    return "[root-update] URL failed allowlist check: " + verified->url;
  }
  auto made = platform::make_private_directory(
      *environment.runner, platform::resolve("/tmp/.marovanedownload-XXXXXX").string(),
      {"[root-update] Failed to create private download directory: ", "[root-update] mktemp output error: ",
       "[root-update] mktemp returned an empty download directory"});
  if (!made) return std::move(made).error();
  const std::string directory = *made;
  while (::chmod(directory.c_str(), 0700) != 0) {
    // The folder is left for a later cycle's sweep.
    if (errno != EINTR) return os_error();
  }
  const std::string destination = directory + "/" + vqx::utf8_lossy(verified->file_name);
  auto downloaded = environment.download(destination, *verified);
  if (!downloaded) {
    remove_download_dir(directory);
    return downloaded;
  }
  updater_log()->info("[root-update] Downloaded and verified at {}", destination);
  if (!environment.no_active_connections()) {
    remove_download_dir(directory);
    return "[root-update] Active session started during download, deferring update.";
  }
  auto installed = environment.install(destination, verified->version);
  remove_download_dir(directory);
  return installed;
}

// A bundle that an interrupted swap left aside, when there is one. No install can run while it
// is there, and a person must look at it first.
std::optional<std::string> bundle_left_aside() {
  const auto layout = platform::launchd::InstallationLayout::for_app(vqx::config::app_name());
  for (const std::string& path : platform::bundle_recovery_paths(platform::resolve(layout.installed_bundle).string())) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) return path;
  }
  return std::nullopt;
}

bool updating_wanted(const SchedulerEnvironment& environment) {
  return environment.auto_update_option() == "Y" && vqx::config::app_name() == kStockAppName;
}

std::string segment(const std::string& path, std::size_t index) {
  std::size_t start = 1;
  for (std::size_t i = 0; i < index; ++i) {
    start = path.find('/', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return path.substr(start, path.find('/', start) - start);
}

}  // namespace

bool is_allowed_release_url(const std::string& text, const UpdateSource& source) {
  const auto url = vqx::url::parse(text);
  const auto prefix = vqx::url::parse(source.release_download_prefix);
  if (!url || !prefix || !prefix->host) return false;
  const std::string host = prefix->host->serialize();
  if (!text.starts_with("https://" + host + "/")) return false;
  if (url->scheme != "https" || !url->host || url->host->serialize() != host) return false;
  if (!url->username.empty() || !url->password.empty() || url->port || url->query || url->fragment) return false;
  if (!url->path.starts_with("/") || std::count(url->path.begin(), url->path.end(), '/') != 6) return false;
  return segment(url->path, 0) == kReleaseOwner && segment(url->path, 1) == kReleaseRepository &&
         segment(url->path, 2) == "releases" && segment(url->path, 3) == "download" && !segment(url->path, 4).empty() &&
         is_safe_file_name(segment(url->path, 5));
}

void run_startup_waits(const SchedulerEnvironment& environment) {
  updater_log()->info("[root-update] Auto-update scheduler thread started.");
  environment.clock->sleep_for(kStartDelay);
  const std::string marker = platform::resolve("/var/root/.marovaneupdate_failed").string();
  struct stat status {};
  if (::stat(marker.c_str(), &status) != 0) return;
  // A marker whose time cannot be read again, or lies ahead, waits the whole window.
  std::chrono::system_clock::duration remaining = kFailureMarkerWindow;
  if (::stat(marker.c_str(), &status) == 0) {
    const auto modified = std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec) +
                          std::chrono::duration_cast<std::chrono::system_clock::duration>(
                              std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    const auto now = environment.wall_now();
    if (modified <= now) {
      const auto elapsed = now - modified;
      remaining = elapsed >= kFailureMarkerWindow ? std::chrono::system_clock::duration::zero()
                                                  : std::chrono::system_clock::duration(kFailureMarkerWindow) - elapsed;
    }
  }
  if (remaining > std::chrono::system_clock::duration::zero()) {
    updater_log()->info("[root-update] Previous update failed; retrying in {} seconds.",
                        std::chrono::duration_cast<std::chrono::seconds>(remaining).count());
    environment.clock->sleep_for(std::chrono::duration_cast<platform::Clock::Duration>(remaining));
  }
  if (::unlink(marker.c_str()) == 0) {
    updater_log()->info("[root-update] Previous update retry interval elapsed.");
  } else if (errno != ENOENT) {
    updater_log()->warn("[root-update] Failed to clear failure marker: {}", os_error());
  }
}

std::chrono::seconds run_update_cycle(const SchedulerEnvironment& environment) {
  updater_log()->info("[root-update] Running scheduled update check...");
  auto failed = [](const std::string& error) {
    updater_log()->error("[root-update] Update check failed: {}", error);
    return kRetryWait;
  };
  // Said before the session query: the interruption that left the bundle aside may also have
  // left the users' agents stopped, which the query takes for an active session every time.
  if (updating_wanted(environment)) {
    if (const auto left = bundle_left_aside()) {
      return failed("[root-update] An interrupted update left a bundle aside; updates stay stopped until it is "
                    "inspected and removed: " + *left);
    }
  }
  if (!environment.no_active_connections()) {
    updater_log()->info("[root-update] Active session in progress, retrying in 10 min.");
    return kSessionActiveWait;
  }
  auto lock = take_update_lock();
  if (!lock) return failed(lock.error());
  if (environment.auto_update_option() != "Y") {
    updater_log()->info("[root-update] Auto update is disabled, skipping.");
    return kNothingToDoWait;
  }
  if (vqx::config::app_name() != kStockAppName) {
    updater_log()->info("[root-update] Custom client detected, skipping stock update.");
    return kNothingToDoWait;
  }
  sweep_stale_working_dirs(environment);
  if (auto checked = environment.check_for_update(); !checked) {
    return failed("[root-update] Failed to check for software update: " + checked.error());
  }
  const std::string update_url = software_update_url();
  if (update_url.empty()) {
    updater_log()->info("[root-update] No update available.");
    return kNothingToDoWait;
  }
  if (auto installed = fetch_and_install(environment, update_url); !installed) return failed(installed.error());
  return kRetryWait;
}

void run_update_scheduler(const SchedulerEnvironment& environment) {
  run_startup_waits(environment);
  while (true) environment.clock->sleep_for(run_update_cycle(environment));
}

SchedulerEnvironment system_scheduler_environment(UpdateSource source) {
  SchedulerEnvironment environment;
  environment.source = std::move(source);
  environment.clock = &platform::clock();
  environment.wall_now = [] { return std::chrono::system_clock::now(); };
  environment.runner = &vqx::process::system_command_runner();
  environment.no_active_connections = [] { return check_no_active_connections(); };
  environment.check_for_update = [source = environment.source] { return run_update_check(source); };
  environment.fetch_update = [source = environment.source](const std::string& update_url) {
    return fetch_verified_update(update_url, macos_update_selector(), source);
  };
  environment.download = [connect_to = environment.source.connect_to](const std::string& destination,
                                                                      const VerifiedUpdate& update) {
    return download_update_file(destination, update.url, update.size, update.sha256, connect_to);
  };
  environment.install = [](const std::string& image, const std::string& version) {
    const auto install_environment = platform::system_install_environment(
        [] { return check_no_active_connections(); },
        [] { return platform::gui_session_uids(vqx::process::system_command_runner()); });
    return platform::install_root_update(image, version, install_environment);
  };
  environment.auto_update_option = [] { return vqx::config::Config::get_option("allow-auto-update"); };
  return environment;
}

void update_scheduler_thread() {
  platform::set_current_thread_name("marovane-auto-update");
  run_update_scheduler(system_scheduler_environment());
}

}  // namespace marovane::updater
