// Whole updates below a test root: 1.5.5 installed, its daemon and agent run by the stand-in
// launchctl, release 1.6.0 served with signed metadata, and one update_cycle that installs it
// through the root update script, as on a Mac.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ipc/channel/client_connect.h"
#include "ipc/data.h"
#include "updater/testing/release_server.h"
#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::updater {
namespace {

namespace fs = std::filesystem;
using testing::ReleaseServer;
using vqx::config::testing::read_file;
using vqx::config::testing::write_file;
using vqx::testing::run_tool;
using vqx::testing::ToolRun;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kDaemonLabel = "com.tolbryn.Marovane_service";
const std::string kAgentLabel = "com.tolbryn.Marovane_server";

// The daemon and the agent's executables, stripped copies made once: every bundle hard-links
// them, so that a process runs from its bundle's path without copying megabytes per bundle.
struct Binaries {
  std::string folder = vqx::testing::make_temp_folder("update-binaries");
  std::string service = folder + "/service";
  std::string agent = folder + "/Marovane";
  Binaries() {
    EXPECT_EQ(run_tool({"/usr/bin/strip", "-o", service, MAROVANE_SERVICE}).exit_code, 0);
    EXPECT_EQ(run_tool({"/usr/bin/strip", "-o", agent, MAROVANE_IPC_SERVE}).exit_code, 0);
  }
  ~Binaries() { fs::remove_all(folder); }
};

const Binaries& binaries() {
  static const Binaries made;
  return made;
}

// The executable `name` of the bundle: `binary` itself, or a script `wrapper` with `binary`
// beside it as "NAME.real".
void place_executable(const fs::path& macos, const std::string& name, const std::string& binary,
                      const std::string& wrapper) {
  if (wrapper.empty()) {
    fs::create_hard_link(binary, macos / name);
    return;
  }
  fs::create_hard_link(binary, macos / (name + ".real"));
  write_file(macos / name, wrapper);
  fs::permissions(macos / name, fs::perms(0755));
}

// What a release's executables are replaced by; empty for the real ones.
struct Wrappers {
  std::string service{};
  std::string agent{};
};

// A bundle of `version`.
void make_bundle(const fs::path& bundle, const std::string& version, const Wrappers& wrappers = {}) {
  fs::create_directories(bundle / "Contents/MacOS");
  fs::create_directories(bundle / "Contents/Resources");
  write_file(bundle / "Contents/Info.plist",
             "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>com.tolbryn.marovane</string>"
             "<key>CFBundleShortVersionString</key><string>" + version + "</string></dict></plist>");
  write_file(bundle / "Contents/Resources/release.txt", version + "\n");
  place_executable(bundle / "Contents/MacOS", "Marovane", binaries().agent, wrappers.agent);
  place_executable(bundle / "Contents/MacOS", "service", binaries().service, wrappers.service);
}

// Each file and link below `folder` with its kind and content digest, in order.
std::vector<std::string> tree(const fs::path& folder) {
  std::vector<std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string relative = fs::relative(it->path(), folder).string();
    if (it->is_symlink()) {
      entries.push_back(relative + " -> " + fs::read_symlink(it->path()).string());
    } else if (it->is_regular_file()) {
      entries.push_back(relative + " " + testing::sha256_of(it->path().string()));
    } else {
      entries.push_back(relative + "/");
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

bool wait_for(const std::function<bool()>& condition, std::chrono::seconds limit,
              std::chrono::milliseconds poll = std::chrono::milliseconds(100)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(poll);
  }
  return true;
}

// The processes whose command line mentions `text`.
std::vector<pid_t> processes_mentioning(const std::string& text) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process that ends while it is read fails the read itself (the stream's buffer throws
    // then, whatever its exception mask): it no longer runs, so it is not found.
    std::string line;
    try {
      std::ifstream in(entry.path() / "cmdline");
      line.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
      continue;
    }
    if (line.find(text) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

// Sends one message to an IPC socket; the reply's variant and content, or "" without one.
std::optional<ipc::Data> ask(const std::string& socket, ipc::Data message, bool wait_for_reply) {
  boost::asio::io_context io;
  std::optional<ipc::Data> answer;
  boost::asio::co_spawn(
      io,
      [&]() -> boost::asio::awaitable<void> {
        auto connection = co_await ipc::connect_ipc_endpoint(socket, 2000);
        if (!connection) co_return;
        if (!co_await connection->send(message)) co_return;
        if (!wait_for_reply) co_return;
        auto reply = co_await connection->next_timeout(2000);
        if (reply && *reply) answer = std::move(**reply);
      },
      boost::asio::detached);
  io.run();
  return answer;
}

// 1.5.5 installed below its own root, its definitions written by its own service and both jobs
// loaded as launchd would load them at the login window.
class Installation {
 public:
  explicit Installation(const std::string& folder) : root_(folder + "/root") {
    for (const char* place : {"tmp", "dev", "var/root", "var/run", "var/log", "Library/LaunchDaemons", "Library/LaunchAgents"}) {
      fs::create_directories(root_ / place);
    }
    fs::permissions(root_ / "tmp", fs::perms(01777));
    write_file(root_ / "dev/console", "");
    EXPECT_EQ(run_tool({MACOS_TOOLS, "install", root_.string()}).exit_code, 0);
    make_bundle(bundle(), "1.5.5");
    EXPECT_EQ(run(bundle() / "Contents/MacOS/service", {"--write-plists"}).exit_code, 0);
    EXPECT_EQ(launchctl({"load", "-w", daemon_plist()}).exit_code, 0);
    EXPECT_EQ(launchctl({"load", "-w", "-S", "LoginWindow", agent_plist()}).exit_code, 0);
  }
  ~Installation() {
    // Whatever runs from this root goes, then the root.
    for (int pass = 0; pass < 3; ++pass) {
      for (const pid_t pid : processes_mentioning(root_.string())) ::kill(pid, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    fs::remove_all(root_.parent_path());
  }

  const fs::path& root() const { return root_; }
  fs::path bundle() const { return root_ / "Applications/Marovane.app"; }
  std::string daemon_plist() const { return (root_ / ("Library/LaunchDaemons/" + kDaemonLabel + ".plist")).string(); }
  std::string agent_plist() const { return (root_ / ("Library/LaunchAgents/" + kAgentLabel + ".plist")).string(); }
  // Whether the stand-in launchctl holds a job of `label`, in any domain.
  bool has_job(const std::string& label) const {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root_ / "var/db/launchctl", error)) {
      if (entry.path().filename().string().ends_with("@" + label)) return true;
    }
    return false;
  }
  std::string daemon_socket() const { return (root_ / "tmp/Marovane-service/ipc_service").string(); }
  std::string agent_socket() const { return (root_ / ("tmp/Marovane-" + std::to_string(::geteuid()) + "/ipc")).string(); }
  bool running() const { return fs::exists(daemon_socket()) && fs::exists(agent_socket()); }
  std::vector<std::string> work_folders() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(root_ / "tmp")) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".marovane")) found.push_back(name);
    }
    return found;
  }

  ToolRun run(const fs::path& program, std::vector<std::string> args) const {
    args.insert(args.begin(), program.string());
    return run_tool(args, {{"MAROVANE_ROOT", root_.string()}});
  }
  ToolRun launchctl(std::vector<std::string> args) const { return run(root_ / "bin/launchctl", std::move(args)); }
  std::optional<pid_t> daemon_pid() const {
    const ToolRun printed = launchctl({"print", "system/" + kDaemonLabel});
    const auto at = printed.out.find("pid = ");
    if (printed.out.find("state = running") == std::string::npos || at == std::string::npos) return std::nullopt;
    return std::stoi(printed.out.substr(at + 6));
  }

 private:
  fs::path root_;
};

class UpdateInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = vqx::testing::make_temp_folder("update-install");
    server_.emplace(folder_);
    release_bundle_ = fs::path(folder_) / "release/Marovane.app";
  }
  void TearDown() override {
    installation_.reset();
    server_.reset();
    fs::remove_all(folder_);
  }

  // Publishes 1.6.0 (as a tar image of its bundle) and names it the latest release.
  void publish(const Wrappers& wrappers = {}) {
    fs::remove_all(release_bundle_);
    make_bundle(release_bundle_, "1.6.0", wrappers);
    const std::string image = folder_ + "/Marovane-1.6.0.dmg";
    ASSERT_EQ(run_tool({"/usr/bin/tar", "-cf", image, "-C", release_bundle_.parent_path().string(), "Marovane.app"}).exit_code, 0);
    server_->publish({.artifact_file = image});
    server_->serve("1.6.0");
  }
  void install_old_release() {
    installation_.emplace(folder_ + "/installation-" + std::to_string(++installations_));
    ASSERT_TRUE(wait_for([&] { return installation_->running(); }, std::chrono::seconds(20)));
  }
  ToolRun update_cycle() {
    std::vector<std::string> argv{UPDATE_CYCLE};
    const auto flags = server_->source_flags();
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.insert(argv.end(), {"--allow-auto-update", "--script-waits", "0.2", "0.4", "--once"});
    return run_tool(argv, server_->environment(installation_->root().string()));
  }
  std::string script_log() const {
    for (const std::string& name : installation_->work_folders()) {
      const fs::path log = installation_->root() / "tmp" / name / "marovane_root_update.log";
      if (fs::exists(log)) return read_file(log);
    }
    return {};
  }

  std::string folder_;
  std::optional<ReleaseServer> server_;
  fs::path release_bundle_;
  std::optional<Installation> installation_;
  int installations_ = 0;
};

TEST_F(UpdateInstall, ACycleInstallsTheNewReleaseAndRestartsDaemonAndAgent) {
  publish();
  install_old_release();
  const std::vector<std::string> old_tree = tree(installation_->bundle());
  const auto old_daemon = installation_->daemon_pid();
  ASSERT_TRUE(old_daemon.has_value());
  // The user has the app's window open: it is closed for the swap and opened again after it.
  vqx::testing::ChildProcess window({(installation_->bundle() / "Contents/MacOS/Marovane").string(), "--postfix", "gui"},
                                    {{"MAROVANE_ROOT", installation_->root().string()}});
  ASSERT_THAT(window.read_line(), HasSubstr("listening "));

  const ToolRun cycle = update_cycle();
  ASSERT_EQ(cycle.out, "next-wait 1800\n") << cycle.err;
  EXPECT_THAT(cycle.err, HasSubstr("[root-update] Update script launched."));
  const fs::path marker = installation_->root() / "var/root/.marovaneupdate_failed";
  ASSERT_TRUE(wait_for([&] { return installation_->work_folders().empty() || fs::exists(marker); }, std::chrono::seconds(120)))
      << script_log();
  EXPECT_FALSE(fs::exists(marker)) << script_log();

  EXPECT_EQ(tree(installation_->bundle()), tree(release_bundle_));
  EXPECT_NE(tree(installation_->bundle()), old_tree);
  EXPECT_FALSE(fs::exists(installation_->bundle().string() + ".bak"));
  EXPECT_THAT(installation_->work_folders(), IsEmpty());
  EXPECT_EQ(window.wait_for_exit(), -1) << "the window was stopped";
  EXPECT_EQ(read_file(installation_->root() / "var/log/open.log"),
            "uid=" + std::to_string(::geteuid()) + " open -a " + installation_->bundle().string() + "\n");
  const auto new_daemon = installation_->daemon_pid();
  ASSERT_TRUE(new_daemon.has_value());
  EXPECT_NE(*new_daemon, *old_daemon);
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(*new_daemon) + "/exe"),
            installation_->bundle() / "Contents/MacOS/service");
  EXPECT_TRUE(fs::exists(installation_->daemon_socket()));
  const auto answer = ask(installation_->agent_socket(), ipc::data::HasNoActiveConns{}, true);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(std::get_if<ipc::data::HasNoActiveConns>(&*answer)->c, true);
}

TEST_F(UpdateInstall, AnActiveSessionDefersTheCycleBeforeAnythingIsFetched) {
  publish();
  install_old_release();
  ask(installation_->agent_socket(), ipc::data::ControllingSessionCount{2}, false);
  server_->requests();  // what the set-up asked
  const ToolRun cycle = update_cycle();
  EXPECT_EQ(cycle.out, "next-wait 600\n");
  EXPECT_THAT(cycle.err, HasSubstr("[root-update] Active session in progress, retrying in 10 min."));
  EXPECT_THAT(server_->requests(), IsEmpty());
}

// One way for a release to fail before the commit, and what the rollback meets.
struct RollbackCase {
  const char* name;  // the case's name in the test list
  Wrappers release;
  const char* failure;
  // A window open while the update runs, and whether it comes back whenever it is stopped.
  bool window;
  bool respawning;
  // The place the rollback moves a failed bundle to is taken when the rollback runs.
  bool failed_place_taken;
  std::vector<std::string> also_logged;
};

// A case is shown by its name in the test list.
void PrintTo(const RollbackCase& c, std::ostream* out) { *out << c.name; }

// A job that runs and never listens: its process lives on, its socket never comes.
const std::string kNeverListens = "while :; do sleep 1; done\n";

std::vector<RollbackCase> rollback_cases() {
  const Wrappers daemon_never_listens{
      .service = "#!/bin/sh\nif [ $# -eq 0 ]; then " + kNeverListens + "fi\nexec \"$0.real\" \"$@\"\n"};
  return {
      {"PlistsNotWritten",
       {.service = "#!/bin/sh\nif [ \"$1\" = --write-plists ]; then exit 3; fi\nexec \"$0.real\" \"$@\"\n"},
       "[root-update] CRITICAL: new binary failed to write plists", false, false, false, {}},
      // Stopped after its 60 polls; what it wrote is kept in the script's log.
      {"PlistWriterHangs",
       {.service = "#!/bin/sh\nif [ \"$1\" = --write-plists ]; then echo writing plists; trap 'echo stopped; exit 143' TERM; "
                   "while :; do sleep 0.05; done; fi\nexec \"$0.real\" \"$@\"\n"},
       "[root-update] CRITICAL: new binary failed to write plists", false, false, false, {"writing plists", "stopped"}},
      {"DaemonNeverListensWithAWindowOpen", daemon_never_listens,
       "[root-update] CRITICAL: daemon failed readiness check, restoring", true, false, false, {}},
      {"AgentNeverListens",
       {.agent = "#!/bin/sh\nif [ \"$1\" = --server ]; then " + kNeverListens + "fi\nexec \"$0.real\" \"$@\"\n"},
       "[root-update] CRITICAL: agent bootstrap failed, rolling back", false, false, false, {}},
      // Its 30 passes run out with the window still there; the old release was never moved.
      {"AWindowKeepsComingBack", {}, "[root-update] Marovane GUI process did not stop before bundle swap", true, true,
       false, {}},
      // Its daemon takes the place (a stale update's can be there, but that one stops a cycle
      // before it starts), then never listens.
      {"TheFailedBundlesPlaceIsTaken",
       {.service = "#!/bin/sh\nif [ $# -eq 0 ]; then mkdir -p \"${0%/Contents/MacOS/service}.failed-update\"; " +
                   kNeverListens + "fi\nexec \"$0.real\" \"$@\"\n"},
       "[root-update] CRITICAL: daemon failed readiness check, restoring", false, false, true,
       {"[root-update] CRITICAL: could not vacate failed bundle safely"}},
  };
}

class UpdateRollback : public UpdateInstall, public ::testing::WithParamInterface<RollbackCase> {
 protected:
  // The app window of the old release as a user has it open: its executable without --server.
  std::unique_ptr<vqx::testing::ChildProcess> open_window(bool respawning) {
    const std::string app = (installation_->bundle() / "Contents/MacOS/Marovane").string();
    const std::map<std::string, std::string> env{{"MAROVANE_ROOT", installation_->root().string()}};
    if (!respawning) return std::make_unique<vqx::testing::ChildProcess>(std::vector<std::string>{app, "--postfix", "gui"}, env);
    // One that comes back at once whenever it is stopped.
    return std::make_unique<vqx::testing::ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "i=0; while :; do i=$((i+1)); \"$0\" --postfix gui$i; done", app}, env);
  }
};

// A release that fails anywhere before the commit, its daemon or its agent running but never
// listening among them, its plist writer hanging, or an old window that will not go, gives back
// the whole old release and leaves the failure marker; the rollback reopens no window. A rollback
// that finds the place of the failed bundle taken keeps the old one aside and says it failed.
TEST_P(UpdateRollback, GivesBackTheOldReleaseAndLeavesTheMarker) {
  const RollbackCase& c = GetParam();
  publish(c.release);
  install_old_release();
  const std::vector<std::string> old_tree = tree(installation_->bundle());
  const std::string aside = installation_->bundle().string() + ".bak";
  std::unique_ptr<vqx::testing::ChildProcess> window;
  if (c.window) {
    window = open_window(c.respawning);
    ASSERT_TRUE(window->started());
    if (!c.respawning) {
      ASSERT_THAT(window->read_line(), HasSubstr("listening "));
    }
  }
  const ToolRun cycle = update_cycle();
  ASSERT_EQ(cycle.out, "next-wait 1800\n") << cycle.err;
  const fs::path marker = installation_->root() / "var/root/.marovaneupdate_failed";
  std::string log;
  ASSERT_TRUE(wait_for(
      [&] {
        log = script_log();
        return log.find("[root-update] Rollback") != std::string::npos ||
               log.find("rollback restoration failed") != std::string::npos ||
               (installation_->work_folders().empty() && !fs::exists(aside));
      },
      std::chrono::seconds(120)));
  EXPECT_THAT(log, HasSubstr(c.failure));
  for (const std::string& line : c.also_logged) EXPECT_THAT(log, HasSubstr(line));
  EXPECT_TRUE(fs::exists(marker));
  // Whatever window the update closed stays closed.
  EXPECT_FALSE(fs::exists(installation_->root() / "var/log/open.log"));
  if (c.window && !c.respawning) {
    EXPECT_EQ(window->wait_for_exit(), -1) << "the window was stopped";
  }
  window.reset();
  if (c.failed_place_taken) {
    EXPECT_THAT(log, HasSubstr("[root-update] CRITICAL: rollback restoration failed"));
    EXPECT_EQ(tree(aside), old_tree) << "the old release stays aside";
    EXPECT_EQ(tree(installation_->bundle()), tree(release_bundle_));
    return;
  }
  EXPECT_THAT(log, HasSubstr("[root-update] Rollback daemon and agents verified healthy"));
  EXPECT_EQ(tree(installation_->bundle()), old_tree);
  EXPECT_FALSE(fs::exists(aside));
  // The old daemon answers a client from its own bundle (named as the daemon accepts one),
  // and the old agent answers too.
  ASSERT_TRUE(installation_->daemon_pid().has_value());
  const fs::path client = installation_->bundle() / "Contents/MacOS/MAROVANE";
  fs::create_hard_link(MAROVANE_IPC_SEND, client);
  const ToolRun synced = installation_->run(client, {installation_->daemon_socket(), R"({"t":"SyncConfig","c":null})"});
  fs::remove(client);
  EXPECT_EQ(synced.exit_code, 0) << synced.err;
  EXPECT_THAT(synced.out, HasSubstr(R"({"t":"SyncConfig","c":[)"));
  EXPECT_TRUE(ask(installation_->agent_socket(), ipc::data::HasNoActiveConns{}, true).has_value());
}

INSTANTIATE_TEST_SUITE_P(EachFailure, UpdateRollback, ::testing::ValuesIn(rollback_cases()),
                         [](const ::testing::TestParamInfo<RollbackCase>& info) { return std::string(info.param.name); });

// Killed at any moment, the script leaves the installed path holding one whole release. Each
// kill is made once the script has reached a step, so kills land on both sides of the swap;
// one that leaves the old bundle aside stops the next cycle with an error that names it.
TEST_F(UpdateInstall, AKilledScriptLeavesTheOldOrTheNewTreeNeverAMixedOne) {
  publish();
  const std::vector<std::string> new_tree = tree(release_bundle_);
  const auto aside = [&] { return installation_->bundle().string() + ".bak"; };
  const auto staged = [&] {
    for (const std::string& name : installation_->work_folders()) {
      if (fs::exists(installation_->root() / "tmp" / name / "staged.app")) return true;
    }
    return false;
  };
  // Each step counts as reached also once a later one is, so that a moment the polling missed
  // only moves the kill later.
  const auto moved_aside = [&] { return fs::exists(aside()) || installation_->work_folders().empty(); };
  const auto committed = [&] { return installation_->work_folders().empty(); };
  const std::pair<const char*, std::function<bool()>> steps[] = {
      {"the old daemon stopped", [&] { return !installation_->has_job(kDaemonLabel) || moved_aside(); }},
      {"the staged copy made", [&] { return staged() || moved_aside(); }},
      {"the old bundle moved aside", moved_aside},
      {"the new daemon loaded", [&] { return (fs::exists(aside()) && installation_->has_job(kDaemonLabel)) || committed(); }},
      {"the new agent loaded", [&] { return (fs::exists(aside()) && installation_->has_job(kAgentLabel)) || committed(); }},
  };
  std::vector<std::string> landings;
  for (const auto& [step, reached] : steps) {
    SCOPED_TRACE(step);
    install_old_release();
    const std::vector<std::string> old_tree = tree(installation_->bundle());
    const ToolRun cycle = update_cycle();
    ASSERT_EQ(cycle.out, "next-wait 1800\n") << cycle.err;
    const std::string script_marker = installation_->root().string() + "/tmp/.marovaneupdate-root-";
    std::vector<pid_t> scripts;
    ASSERT_TRUE(wait_for([&] { return !(scripts = processes_mentioning(script_marker)).empty(); }, std::chrono::seconds(5)));
    ASSERT_TRUE(wait_for(reached, std::chrono::seconds(60), std::chrono::milliseconds(1)));
    // The scripts run detached, each in a group of its own. One that has ended has no group
    // left: its failed lookup (-1) must not turn the kill into one of process 1, nor may a
    // group that is this test's own be killed.
    for (const pid_t pid : scripts) {
      const pid_t group = ::getpgid(pid);
      if (group > 1 && group != ::getpgrp()) ::kill(-group, SIGKILL);
    }
    const std::vector<std::string> left = tree(installation_->bundle());
    const bool left_aside = fs::exists(aside());
    EXPECT_TRUE(left == old_tree || left == new_tree) << left.size() << " entries";
    landings.push_back(std::string(step) + ": " + (left == new_tree ? "new" : left == old_tree ? "old" : "mixed") +
                       " tree" + (left_aside ? ", the old bundle aside" : ""));
    std::cout << "killed once " << landings.back() << std::endl;
    if (left_aside) {
      const ToolRun next = update_cycle();
      EXPECT_EQ(next.out, "next-wait 1800\n");
      EXPECT_THAT(next.err, HasSubstr("[root-update] Update check failed: [root-update] An interrupted update left a "
                                      "bundle aside; updates stay stopped until it is inspected and removed: " +
                                      aside()));
    }
    installation_.reset();
  }
  EXPECT_THAT(landings, Contains(HasSubstr(": old tree")));
  EXPECT_THAT(landings, Contains(HasSubstr(": new tree, the old bundle aside")));
}

}  // namespace
}  // namespace marovane::updater
