#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

extern char** environ;

namespace {

struct ToolRun {
  int exit_code = -1;  // -1 when it did not exit normally, -2 when it was stopped at the deadline
  std::string out;
};

// Long enough for any command on a loaded machine; a run past it is a hang.
constexpr std::chrono::milliseconds kNoHang{60000};

// Runs the built tool with HOME set to the test's own folder.
class Vqxcfg : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vqxcfg-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(home_); }

  ToolRun run(std::vector<std::string> args) const { return run_within(std::move(args), kNoHang); }

  // Runs the tool, stopping it when it has not ended by the deadline.
  ToolRun run_within(std::vector<std::string> args, std::chrono::milliseconds deadline) const {
    args.insert(args.begin(), VQXCFG_PATH);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = {"HOME=" + home_.string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (!std::string_view(*entry).starts_with("HOME=")) env_text.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : env_text) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    ToolRun result;
    const auto until = std::chrono::steady_clock::now() + deadline;
    bool hung = false;
    // The output ends when the tool does (it hands its stdout to no one).
    for (char buffer[4096];;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      pollfd ready{pipe_ends[0], POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) {
        hung = true;
        break;
      }
      const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
      if (n <= 0) break;
      result.out.append(buffer, n);
    }
    ::close(pipe_ends[0]);
    if (spawned != 0) return result;
    if (hung) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exit_code = hung ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  std::filesystem::path preferences(const std::string& file) const {
    return home_ / "Library/Preferences/com.tolbryn.Marovane" / file;
  }
  std::string read(const std::filesystem::path& path) const {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  ino_t inode(const std::filesystem::path& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  }

  std::filesystem::path home_;
};

TEST_F(Vqxcfg, ShowsWhatTheConfigurationOfItsHomeGives) {
  ASSERT_EQ(run({"set-option", "custom-rendezvous-server", "host.example"}).exit_code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"get-option", "custom-rendezvous-server"}, "host.example\n"},
      {{"get-option", "never-set"}, "\n"},
      {{"options"}, "custom-rendezvous-server=host.example\n"},
      {{"rendezvous-server"}, "host.example:21116\n"},
      {{"rendezvous-servers"}, "host.example\n"},
      {{"ipc-path", "_service"}, "/tmp/Marovane-service/ipc_service\n"},
      {{"log-dir"}, (home_ / "Library/Logs/Marovane").string() + "\n"},
      {{"config-file", "2"}, preferences("Marovane2.toml").string() + "\n"},
  };
  for (const Case& c : cases) {
    const ToolRun result = run(c.args);
    EXPECT_EQ(result.exit_code, 0) << c.args[0];
    EXPECT_EQ(result.out, c.out) << c.args[0];
  }
  EXPECT_THAT(read(preferences("Marovane2.toml")), ::testing::HasSubstr("custom-rendezvous-server = 'host.example'"));

  ASSERT_EQ(run({"set-option", "custom-rendezvous-server", ""}).exit_code, 0);
  EXPECT_EQ(run({"rendezvous-server"}).out, "rs.tolbryn.com:21116\n");
}

TEST_F(Vqxcfg, LatencyReportsSwitchTheStoredServerAndWriteOnce) {
  const std::filesystem::path settings = preferences("Marovane2.toml");
  EXPECT_EQ(run({"report-latency", "a.example", "3000", "b.example", "2000", "c.example", "-1"}).out, "b.example\n");
  EXPECT_THAT(read(settings), ::testing::HasSubstr("rendezvous_server = 'b.example'"));
  const ino_t written = inode(settings);

  // The same winner again, and a slower server: the file stays as it is.
  EXPECT_EQ(run({"report-latency", "b.example", "2000", "a.example", "2500"}).out, "b.example\n");
  EXPECT_EQ(inode(settings), written);
  EXPECT_EQ(run({"rendezvous-server"}).out, "b.example:21116\n");

  EXPECT_EQ(run({"report-latency", "a.example", "1500"}).out, "a.example\n");
  EXPECT_NE(inode(settings), written);
}

TEST_F(Vqxcfg, IdIsMadeOnceAndKeptSealed) {
  const ToolRun first = run({"id"});
  ASSERT_EQ(first.exit_code, 0);
  ASSERT_NE(first.out, "\n") << "no interface with a hardware address on this machine";
  EXPECT_EQ(run({"id"}).out, first.out);
  const std::string file = read(preferences("Marovane.toml"));
  EXPECT_THAT(file, ::testing::HasSubstr("enc_id = '00"));
  EXPECT_THAT(file, ::testing::Not(::testing::HasSubstr("\nid =")));
}

TEST_F(Vqxcfg, PublicKeyIsMadeWithItsPairOnceAndStored) {
  const ToolRun first = run({"public-key"});
  ASSERT_EQ(first.exit_code, 0);
  EXPECT_THAT(first.out, ::testing::MatchesRegex("[A-Za-z0-9+/]{43}=\n"));
  EXPECT_EQ(run({"public-key"}).out, first.out);
  EXPECT_THAT(read(preferences("Marovane.toml")), ::testing::HasSubstr("key_pair"));
}

TEST_F(Vqxcfg, SetSocksStoresAndRemovesTheProxyRecord) {
  ASSERT_EQ(run({"set-socks", "socks5://127.0.0.1:1080", "user", "secret"}).exit_code, 0);
  const std::string stored = read(preferences("Marovane2.toml"));
  EXPECT_THAT(stored, ::testing::HasSubstr("proxy = 'socks5://127.0.0.1:1080'"));
  EXPECT_THAT(stored, ::testing::HasSubstr("username = 'user'"));

  ASSERT_EQ(run({"set-socks", "http://proxy.example:3128"}).exit_code, 0);
  EXPECT_THAT(read(preferences("Marovane2.toml")), ::testing::HasSubstr("proxy = 'http://proxy.example:3128'"));
  EXPECT_THAT(read(preferences("Marovane2.toml")), ::testing::Not(::testing::HasSubstr("secret")));

  ASSERT_EQ(run({"set-socks"}).exit_code, 0);
  EXPECT_THAT(read(preferences("Marovane2.toml")), ::testing::Not(::testing::HasSubstr("proxy")));
}

// Whatever stands in a configuration file's place, the tool ends at once: the defaults serve, and
// the first store keeps the planted thing aside before it writes a file of its own.
TEST_F(Vqxcfg, PlantedFilesAreRefusedAtOnceAndKeptAside) {
  constexpr std::chrono::seconds kAtOnce{2};
  struct Planted {
    std::string name;
    std::function<void(const std::filesystem::path&)> plant;
    std::function<bool(const std::filesystem::path&)> kept;  // the thing found under the kept-aside name
  };
  const auto text_file = [this](std::string text) -> Planted {
    return {"", [text](const auto& at) { std::ofstream(at, std::ios::binary) << text; },
            [this, text](const auto& at) { return read(at) == text; }};
  };
  const auto with_name = [](std::string name, Planted planted) {
    planted.name = std::move(name);
    return planted;
  };
  std::string deep = "[a";
  for (int part = 1; part < 40000; ++part) deep += ".a";
  deep += "]\n";
  const std::vector<Planted> kinds = {
      {"a link to /dev/zero", [](const auto& at) { std::filesystem::create_symlink("/dev/zero", at); },
       [](const auto& at) { return std::filesystem::is_symlink(at) && std::filesystem::read_symlink(at) == "/dev/zero"; }},
      {"a FIFO", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       [](const auto& at) { return std::filesystem::is_fifo(at); }},
      {"a 200 MiB file",
       [](const auto& at) {
         std::ofstream(at) << "serial = 1\n";
         std::filesystem::resize_file(at, std::uintmax_t{200} << 20);  // sparse: no disk is used
       },
       [](const auto& at) { return std::filesystem::file_size(at) == std::uintmax_t{200} << 20; }},
      with_name("40,000 dotted parts", text_file(deep)),
      with_name("a character the TOML library mishandles", text_file("\xEF\xBB\xBEna2 = [1ons]\na = 'x'\nb = 1\n")),
  };
  struct Target {
    std::string file;
    std::vector<std::string> reads_defaults;  // a command and the defaults it prints
    std::string default_out;
    std::vector<std::string> stores;
    std::string stored;  // what the new file holds
  };
  const std::vector<Target> targets = {
      {"Marovane2.toml", {"rendezvous-server"}, "rs.tolbryn.com:21116\n", {"set-option", "k", "v"}, "k = 'v'"},
      {"Marovane.toml", {"get-option", "k"}, "\n", {"public-key"}, "key_pair"},
  };
  for (const Target& target : targets) {
    for (const Planted& kind : kinds) {
      SCOPED_TRACE(target.file + ", " + kind.name);
      std::filesystem::remove_all(home_ / "Library");
      const std::filesystem::path file = preferences(target.file);
      std::filesystem::create_directories(file.parent_path());
      kind.plant(file);

      const ToolRun defaults = run_within(target.reads_defaults, kAtOnce);
      EXPECT_EQ(defaults.exit_code, 0);
      EXPECT_EQ(defaults.out, target.default_out);
      const ToolRun store = run_within(target.stores, kAtOnce);
      EXPECT_EQ(store.exit_code, 0);

      // Read only once it is a file: the test must not hang on what was planted either.
      const bool replaced = std::filesystem::is_regular_file(std::filesystem::symlink_status(file));
      EXPECT_TRUE(replaced);
      if (replaced) {
        EXPECT_THAT(read(file), ::testing::HasSubstr(target.stored));
      }
      std::vector<std::filesystem::path> kept;
      for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with(target.file + ".rejected-")) kept.push_back(entry.path());
      }
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_TRUE(kind.kept(kept.front()));
    }
  }
}

TEST_F(Vqxcfg, RefusesBadUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"no-such-command"}, {"get-option"}, {"set-option", "k"}, {"report-latency", "a.example"},
      {"report-latency", "a.example", "fast"}, {"ipc-path", "a", "b"}, {"set-socks", "p", "user"},
      {"public-key", "extra"},
  };
  for (const auto& args : cases) {
    const ToolRun result = run(args);
    EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
