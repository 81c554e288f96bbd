#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

extern char** environ;

namespace {

struct ToolRun {
  int exit_code = -1;
  std::string out;
};

// Runs the built tool with HOME set to the test's own folder.
class Vqxcfg : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vqxcfg-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(home_); }

  ToolRun run(std::vector<std::string> args) const {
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
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, n);
    ::close(pipe_ends[0]);
    if (spawned != 0) return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
