#include "updater/scheduler/update_scheduler.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/app_name.h"
#include "platform/root_dir.h"
#include "platform/testing/manual_clock.h"
#include "process/system_command_runner.h"
#include "updater/check/software_update_check.h"
#include "updater/fetch/fetch_verified_update.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::updater {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

TEST(AllowedReleaseUrl, OnlyAFileOfAReleaseInTheRepository) {
  const UpdateSource& source = builtin_update_source();
  const std::string base = "https://github.com/marovane/marovane/releases/download/";
  const std::pair<std::string, bool> cases[] = {
      {base + "v1.6.0/Marovane-1.6.0.dmg", true},
      {base + "v1.6.0/", false},
      {base + "v1.6.0/a/b.dmg", false},
      {base + "/Marovane.dmg", false},
      {base + "v1.6.0/..", false},
      {"https://github.com:443/marovane/marovane/releases/download/v1/a.dmg", false},
      {"https://me@github.com/marovane/marovane/releases/download/v1/a.dmg", false},
      {base + "v1/a.dmg?x", false},
      {base + "v1/a.dmg#x", false},
      {"https://GITHUB.com/marovane/marovane/releases/download/v1/a.dmg", false},
      {"http://github.com/marovane/marovane/releases/download/v1/a.dmg", false},
      {"https://github.com/marovane/other/releases/download/v1/a.dmg", false},
      {"https://objects.example/marovane/marovane/releases/download/v1/a.dmg", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(is_allowed_release_url(url, source), allowed) << url;
}

// A scheduler under a test root with a clock that only moves when it sleeps, and the steps
// after the gates answered by the case.
class Scheduler : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    root_ = home() / "root";
    for (const char* folder : {"tmp", "var/run", "var/root"}) fs::create_directories(root_ / folder);
    platform::install_root(root_);
    environment_.source = builtin_update_source();
    environment_.clock = &clock_;
    environment_.wall_now = [this] { return now_; };
    environment_.runner = &vqx::process::system_command_runner();
    environment_.no_active_connections = [this] { return !busy_; };
    environment_.check_for_update = [this]() -> vqx::Result<void, std::string> {
      ++checks_;
      set_software_update_url(update_url_);
      if (check_error_) return *check_error_;
      return {};
    };
    environment_.fetch_update = [this](const std::string& url) -> vqx::Result<VerifiedUpdate, std::string> {
      if (verified_) return *verified_;
      return fetch_verified_update(url, macos_update_selector(), environment_.source);
    };
    environment_.download = [this](const std::string& destination, const VerifiedUpdate&) {
      downloads_.push_back(destination);
      return download_();
    };
    environment_.install = [this](const std::string& image, const std::string&) {
      installs_.push_back(image);
      return install_();
    };
    environment_.auto_update_option = [this] { return option_; };
    set_software_update_url("");
  }
  void TearDown() override {
    platform::install_root("/");
    vqx::config::set_app_name("Marovane");
    ConfigTestHome::TearDown();
  }

  fs::path marker() const { return root_ / "var/root/.marovaneupdate_failed"; }
  fs::path lock_path() const { return root_ / "var/run/marovane-update.lock"; }
  void touch(const fs::path& path, std::chrono::system_clock::time_point when) const {
    const auto since = when.time_since_epoch();
    const timespec times[2] = {{std::chrono::duration_cast<seconds>(since).count(), 0},
                               {std::chrono::duration_cast<seconds>(since).count(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
  }
  seconds slept(const std::function<void()>& step) {
    const auto before = clock_.now();
    step();
    return std::chrono::duration_cast<seconds>(clock_.now() - before);
  }
  std::vector<std::string> lines() const { return log_.texts(); }

  fs::path root_;
  platform::testing::ManualClock clock_;
  std::chrono::system_clock::time_point now_ = std::chrono::system_clock::time_point(seconds(1'750'000'000));
  bool busy_ = false;
  int checks_ = 0;
  std::string update_url_;
  std::optional<std::string> check_error_;
  std::string option_ = "Y";
  // What the fetch verified (the real fetch when unset), and how download and install end.
  std::optional<VerifiedUpdate> verified_;
  std::function<vqx::Result<void, std::string>()> download_ = [] { return vqx::Result<void, std::string>(); };
  std::function<vqx::Result<void, std::string>()> install_ = [] { return vqx::Result<void, std::string>(); };
  std::vector<std::string> downloads_;
  std::vector<std::string> installs_;
  SchedulerEnvironment environment_;
  vqx::config::testing::LogCapture log_{{"libmarovane::updater"}};
};

TEST_F(Scheduler, StartUpWaitsOutTheRestOfAFailedInstallsHalfHour) {
  EXPECT_EQ(slept([&] { run_startup_waits(environment_); }), seconds(30));

  struct Case {
    const char* name;
    seconds age;  // negative: the marker's time lies ahead
    seconds wait;
    const char* line;
  };
  const Case cases[] = {
      {"ten minutes old", seconds(600), seconds(30 + 1200), "[root-update] Previous update failed; retrying in 1200 seconds."},
      {"older than the window", seconds(2000), seconds(30), "[root-update] Previous update retry interval elapsed."},
      {"from the future", seconds(-60), seconds(30 + 1800), "[root-update] Previous update failed; retrying in 1800 seconds."},
  };
  for (const Case& c : cases) {
    log_.clear();
    vqx::config::testing::write_file(marker(), "");
    touch(marker(), now_ - c.age);
    EXPECT_EQ(slept([&] { run_startup_waits(environment_); }), c.wait) << c.name;
    EXPECT_THAT(lines(), Contains(c.line)) << c.name;
    EXPECT_FALSE(fs::exists(marker())) << c.name;
  }

  // A marker that is a folder is waited out, cannot be removed, and the cycles go on all the same.
  log_.clear();
  fs::create_directory(marker());
  touch(marker(), now_ - seconds(1000));
  EXPECT_EQ(slept([&] { run_startup_waits(environment_); }), seconds(30 + 800));
  EXPECT_THAT(lines(), Contains(HasSubstr("[root-update] Failed to clear failure marker: ")));
}

TEST_F(Scheduler, EachCycleEndsWithTheWaitOfItsOutcome) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    seconds wait;
    std::string line;
  };
  const Case cases[] = {
      {"a session is active", [&] { busy_ = true; }, seconds(600),
       "[root-update] Active session in progress, retrying in 10 min."},
      {"updating is off", [&] { option_ = "y"; }, seconds(86400), "[root-update] Auto update is disabled, skipping."},
      {"updating is off", [&] { option_ = "N"; }, seconds(86400), "[root-update] Auto update is disabled, skipping."},
      {"a branded client", [&] { vqx::config::set_app_name("Acme"); }, seconds(86400),
       "[root-update] Custom client detected, skipping stock update."},
      {"nothing newer", [] {}, seconds(86400), "[root-update] No update available."},
      {"the check fails", [&] { check_error_ = "Software update check failed with HTTP status: 503 Service Unavailable"; },
       seconds(1800),
       "[root-update] Update check failed: [root-update] Failed to check for software update: Software update check "
       "failed with HTTP status: 503 Service Unavailable"},
      {"a release URL off the repository",
       [&] { update_url_ = "https://github.com/marovane/marovane/releases/tag/v1.6.0?x"; }, seconds(1800),
       "[root-update] Update check failed: Update URL must not contain query or fragment: "
       "https://github.com/marovane/marovane/releases/tag/v1.6.0?x"},
  };
  for (const Case& c : cases) {
    log_.clear();
    busy_ = false;
    option_ = "Y";
    check_error_.reset();
    update_url_.clear();
    vqx::config::set_app_name("Marovane");
    c.arrange();
    EXPECT_EQ(run_update_cycle(environment_), c.wait) << c.name;
    EXPECT_THAT(lines(), Contains(c.line)) << c.name;
  }
}

TEST_F(Scheduler, TheLockIsARootOwnedFileHeldForOneCycle) {
  EXPECT_EQ(run_update_cycle(environment_), seconds(86400));
  struct stat status {};
  ASSERT_EQ(::lstat(lock_path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode, S_IFREG | 0600u);

  // Another holder: this cycle stops before the check.
  const int held = ::open(lock_path().c_str(), O_RDWR);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(run_update_cycle(environment_), seconds(1800));
  EXPECT_THAT(lines(), Contains("[root-update] Update check failed: [root-update] another update is already running"));
  ::close(held);
  const int before = checks_;
  EXPECT_EQ(run_update_cycle(environment_), seconds(86400));
  EXPECT_EQ(checks_, before + 1);

  // A link in its place is never followed.
  fs::remove(lock_path());
  const fs::path target = root_ / "elsewhere";
  fs::create_symlink(target, lock_path());
  EXPECT_EQ(run_update_cycle(environment_), seconds(1800));
  EXPECT_FALSE(fs::exists(target));
  EXPECT_THAT(lines(), Contains(HasSubstr("[root-update] Update check failed: Too many levels of symbolic links")));
}

TEST_F(Scheduler, TheSweepRemovesOnlyRootsOldPrivateWorkingFolders) {
  const fs::path tmp = root_ / "tmp";
  struct Folder {
    const char* name;
    mode_t mode;
    seconds age;
    bool other_owner;
    bool removed;
  };
  const Folder folders[] = {
      {".marovanedownload-aaaaaa", 0700, seconds(1800), false, true},
      {".marovaneupdate-root-bbbbbb", 0700, seconds(4000), false, true},
      {".marovanedownload-cccccc", 0755, seconds(1800), false, false},
      {".marovanedownload-dddddd", 0700, seconds(1799), false, false},
      {".marovanedownload-eeeeee", 0700, seconds(1800), true, false},
      {".marovanemount-ffffff", 0700, seconds(4000), false, false},
  };
  for (const Folder& folder : folders) {
    fs::create_directory(tmp / folder.name);
    ::chmod((tmp / folder.name).c_str(), folder.mode);
    if (folder.other_owner) {
      ASSERT_EQ(::chown((tmp / folder.name).c_str(), ::geteuid() + 1, -1), 0);
    }
    touch(tmp / folder.name, now_ - folder.age);
  }
  const fs::path victim = root_ / "victim";
  fs::create_directory(victim);
  ::chmod(victim.c_str(), 0700);
  fs::create_directory_symlink(victim, tmp / ".marovanedownload-link");
  touch(tmp / ".marovanedownload-link", now_ - seconds(4000));

  check_error_ = "stop here";
  run_update_cycle(environment_);
  for (const Folder& folder : folders) EXPECT_EQ(!fs::exists(tmp / folder.name), folder.removed) << folder.name;
  EXPECT_TRUE(fs::is_directory(victim));
  EXPECT_TRUE(fs::is_symlink(tmp / ".marovanedownload-link"));
}

// The names of the download folders under the root's /tmp.
std::vector<std::string> download_folders(const fs::path& tmp) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(tmp)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".marovanedownload-")) found.push_back(name);
  }
  return found;
}

// From the verified release to the install: each way the steps end, with its wait, its line,
// and no download folder left behind.
TEST_F(Scheduler, TheStepsFromDownloadToInstallEndWithTheirWaitAndLeaveNoDownloadFolder) {
  const std::string release = "https://github.com/marovane/marovane/releases/download/v1.6.0/";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::size_t downloads;
    std::size_t installs;
    std::string line;
  };
  const Case cases[] = {
      {"the install is launched", [] {}, 1, 1, "[root-update] Downloaded and verified at "},
      {"a session starts during the download",
       [&] {
         download_ = [&] {
           busy_ = true;
           return vqx::Result<void, std::string>();
         };
       },
       1, 0,
       "[root-update] Update check failed: [root-update] Active session started during download, deferring update."},
      {"the download fails",
       [&] { download_ = [] { return vqx::Result<void, std::string>("Failed to download the new version file: 404 Not Found"); }; },
       1, 0, "[root-update] Update check failed: Failed to download the new version file: 404 Not Found"},
      {"the install fails",
       [&] { install_ = [] { return vqx::Result<void, std::string>("[root-update] candidate bundle identifier mismatch"); }; },
       1, 1, "[root-update] Update check failed: [root-update] candidate bundle identifier mismatch"},
      {"the artifact lies outside the repository",
       [&] { verified_->url = "https://github.com/marovane/other/releases/download/v1.6.0/Marovane-1.6.0.dmg"; }, 0, 0,
       "[root-update] Update check failed: [root-update] URL failed allowlist check: "
       "https://github.com/marovane/other/releases/download/v1.6.0/Marovane-1.6.0.dmg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    busy_ = false;
    downloads_.clear();
    installs_.clear();
    update_url_ = "https://github.com/marovane/marovane/releases/tag/v1.6.0";
    verified_ = VerifiedUpdate{"1.6.0", release + "Marovane-1.6.0.dmg", "Marovane-1.6.0.dmg", std::string(64, 'a'), 19};
    download_ = [&] {
      // The folder is the cycle's own while the download runs.
      struct stat status {};
      EXPECT_EQ(::lstat(fs::path(downloads_.back()).parent_path().c_str(), &status), 0);
      EXPECT_EQ(status.st_mode, S_IFDIR | 0700u);
      return vqx::Result<void, std::string>();
    };
    install_ = [] { return vqx::Result<void, std::string>(); };
    c.arrange();
    EXPECT_EQ(run_update_cycle(environment_), seconds(1800));
    EXPECT_THAT(lines(), Contains(HasSubstr(c.line)));
    ASSERT_EQ(downloads_.size(), c.downloads);
    EXPECT_EQ(installs_.size(), c.installs);
    if (c.installs > 0) {
      EXPECT_EQ(installs_[0], downloads_[0]);
    }
    if (c.downloads > 0) {
      EXPECT_THAT(downloads_[0], HasSubstr((root_ / "tmp/.marovanedownload-").string()));
      EXPECT_THAT(downloads_[0], testing::EndsWith("/Marovane-1.6.0.dmg"));
    }
    EXPECT_THAT(download_folders(root_ / "tmp"), IsEmpty());
  }
}

// After an interrupted swap every cycle says which bundle was left aside, before it asks about
// sessions (the agents the swap stopped would answer as busy), until it is removed.
TEST_F(Scheduler, ABundleLeftAsideStopsEveryCycleWithAnErrorNamingIt) {
  const fs::path applications = root_ / "Applications";
  fs::create_directories(applications / "Marovane.app");
  for (const char* left : {"Marovane.app.bak", "Marovane.app.failed-update"}) {
    SCOPED_TRACE(left);
    log_.clear();
    fs::create_directory(applications / left);
    busy_ = true;
    EXPECT_EQ(run_update_cycle(environment_), seconds(1800));
    EXPECT_THAT(lines(), Contains("[root-update] Update check failed: [root-update] An interrupted update left a bundle "
                                  "aside; updates stay stopped until it is inspected and removed: " +
                                  (applications / left).string()));
    EXPECT_EQ(checks_, 0);
    // Updating off: nothing is stopped, nothing said.
    option_ = "N";
    busy_ = false;
    log_.clear();
    EXPECT_EQ(run_update_cycle(environment_), seconds(86400));
    EXPECT_THAT(lines(), Not(Contains(HasSubstr("interrupted update"))));
    option_ = "Y";
    fs::remove(applications / left);
  }
  EXPECT_EQ(run_update_cycle(environment_), seconds(86400));
  EXPECT_EQ(checks_, 1);
}

}  // namespace
}  // namespace marovane::updater
