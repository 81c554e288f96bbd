// The updater's steps as update_fetch runs them against update_test_server, with a release
// signed by openssl's Ed25519 the way a release machine signs one.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "updater/testing/release_server.h"
#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::updater {
namespace {

namespace fs = std::filesystem;
using testing::ReleaseServer;
using testing::sha256_of;
using vqx::config::testing::write_file;
using vqx::testing::run_tool;
using vqx::testing::ToolRun;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

class UpdateTools : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = vqx::testing::make_temp_folder("update-tools");
    root_ = folder_ + "/root";
    download_ = fs::path(folder_) / "download";
    fs::create_directories(root_);
    fs::create_directories(download_);
    artifact_ = folder_ + "/artifact";
    write_file(artifact_, std::string(300000, 'm'));
    server_.emplace(folder_);
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(folder_);
  }

  ToolRun update_fetch(std::vector<std::string> args, bool trust_test_root = true) {
    std::vector<std::string> argv{UPDATE_FETCH};
    const auto flags = server_->source_flags();
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv, server_->environment(root_, trust_test_root));
  }
  ToolRun fetch(const std::string& tag, bool trust_test_root = true) {
    return update_fetch({"--fetch", tag, download_.string()}, trust_test_root);
  }
  std::vector<std::string> downloaded() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(download_)) names.push_back(entry.path().filename().string());
    return names;
  }

  std::string folder_;
  std::string root_;
  fs::path download_;
  std::string artifact_;
  std::optional<ReleaseServer> server_;
};

TEST_F(UpdateTools, TheCheckAsksOnceWithThisMachinesFactsAndNeverRollsBack) {
  server_->serve("1.6.0");
  const ToolRun newer = update_fetch({"--check"});
  ASSERT_EQ(newer.exit_code, 0) << newer.out << newer.err;
  EXPECT_EQ(newer.out, "update-url " + server_->tag_url() + "\n");
  const auto lines = server_->requests();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], MatchesRegex(R"(POST /version/latest 200 \{"os":"macos","os_version":"[^"]*","arch":"x86_64",)"
                                     R"("device_id":\[[0-9]+(,[0-9]+)*\],"typ":"marovane-client"\})"));

  for (const std::string version : {"1.5.5", "1.4.0"}) {
    server_->serve(version);
    const ToolRun same = update_fetch({"--check"});
    EXPECT_EQ(same.out, "no-update\n") << version << same.err;
  }
}

TEST_F(UpdateTools, AVerifiedReleaseIsDownloadedOnceAndThenReused) {
  server_->publish({.artifact_file = artifact_});
  server_->serve();
  const ToolRun first = fetch(server_->tag_url());
  ASSERT_EQ(first.exit_code, 0) << first.out << first.err;
  const fs::path image = download_ / "Marovane-1.6.0.dmg";
  const std::string digest = sha256_of(artifact_);
  EXPECT_EQ(first.out, "verified 1.6.0 " + server_->download_folder() + "Marovane-1.6.0.dmg 300000 " + digest +
                           "\ndownloaded " + image.string() + "\n");
  EXPECT_EQ(sha256_of(image.string()), digest);
  const auto first_lines = server_->requests();
  EXPECT_EQ(std::count(first_lines.begin(), first_lines.end(),
                       "GET /marovane/marovane/releases/download/v1.6.0/Marovane-1.6.0.dmg 200 300000"),
            1);

  const ToolRun second = fetch(server_->tag_url());
  ASSERT_EQ(second.exit_code, 0) << second.out << second.err;
  for (const std::string& line : server_->requests()) EXPECT_THAT(line, Not(HasSubstr(".dmg"))) << line;
  EXPECT_EQ(sha256_of(image.string()), digest);
}

TEST_F(UpdateTools, EveryRejectionNamesItsReasonAndLeavesNothing) {
  const std::string longer = folder_ + "/longer";
  write_file(longer, std::string(300001, 'm'));
  struct Case {
    const char* name;
    ReleaseServer::Release release;
    std::string tag;
    bool trusted;
    std::string error;
  };
  const std::string tag = server_->tag_url();
  const Case cases[] = {
      {"a blank added to the metadata",
       {.artifact_file = artifact_, .served = [](const std::string& text) { return " " + text; }}, tag, true,
       "error: invalid update metadata signature\n"},
      {"a key that is not trusted", {.artifact_file = artifact_, .key_id = "marovane-other-k9"}, tag, true,
       "error: unsupported update signature key\n"},
      {"a sidecar over the cap",
       {.artifact_file = artifact_,
        .served = [](const std::string& text) { return text + std::string(1048577 - text.size(), ' '); }},
       tag, true, "error: Update metadata sidecar exceeds maximum allowed size of 1048576 bytes\n"},
      {"an artifact one byte longer", {.artifact_file = longer, .size = 300000}, tag, true,
       "expected 300000, got 300001\n"},
      {"a wrong digest", {.artifact_file = artifact_, .digest = std::string(64, 'a')}, tag, true,
       "error: SHA256 mismatch for "},
      {"an explicit port", {.artifact_file = artifact_}, "https://localhost:443/marovane/marovane/releases/tag/v1.6.0",
       true,
       "error: Update URL must not contain credentials or an explicit port: "
       "https://localhost:443/marovane/marovane/releases/tag/v1.6.0\n"},
      {"an untrusted server certificate", {.artifact_file = artifact_}, tag, false, "certificate verify failed"},
  };
  for (const Case& c : cases) {
    server_->publish(c.release);
    server_->serve();
    const ToolRun run = fetch(c.tag, c.trusted);
    EXPECT_EQ(run.exit_code, 1) << c.name << ": " << run.out;
    EXPECT_THAT(run.out, HasSubstr(c.error)) << c.name;
    // The failure is the last line, after "verified" when only the download failed.
    const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    EXPECT_THAT(run.out.find('\n') == run.out.size() - 1 ? run.out : last, StartsWith("error: ")) << c.name;
    EXPECT_THAT(downloaded(), IsEmpty()) << c.name;
  }
}

}  // namespace
}  // namespace marovane::updater
