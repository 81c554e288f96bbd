// The updater's steps as update_fetch runs them against update_test_server, with a release
// signed by openssl's Ed25519 the way a release machine signs one.
#include <filesystem>
#include <fstream>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::updater {
namespace {

namespace fs = std::filesystem;
using vqx::config::testing::read_file;
using vqx::config::testing::write_file;
using vqx::testing::ChildProcess;
using vqx::testing::run_tool;
using vqx::testing::ToolRun;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kFixtures = MAROVANE_TLS_FIXTURES;
const std::string kTag = "https://localhost/marovane/marovane/releases/tag/v1.6.0";
const std::string kFolder = "https://localhost/marovane/marovane/releases/download/v1.6.0/";
constexpr const char* kKeyId = "marovane-test-k01";

std::string sha256_of(const fs::path& path) {
  const ToolRun run = run_tool({"/usr/bin/sha256sum", path.string()});
  return run.out.substr(0, 64);
}

// A release folder served by a stand-in release host, and the tools pointed at it.
class UpdateTools : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = vqx::testing::make_temp_folder("update-tools");
    root_ = fs::path(folder_) / "root";
    release_ = fs::path(folder_) / "srv/marovane/marovane/releases/download/v1.6.0";
    download_ = fs::path(folder_) / "download";
    fs::create_directories(root_);
    fs::create_directories(release_);
    fs::create_directories(download_);
    key_ = (fs::path(folder_) / "release.pem").string();
    ASSERT_EQ(run_tool({"/usr/bin/openssl", "genpkey", "-algorithm", "ed25519", "-out", key_}).exit_code, 0);
    const ToolRun der = run_tool({"/bin/sh", "-c", "/usr/bin/openssl pkey -in \"$0\" -pubout -outform DER | tail -c 32 | base64",
                                  key_});
    public_key_ = der.out.substr(0, der.out.find('\n'));
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(folder_);
  }

  // The artifact, the metadata naming it with `size` and `digest` (its own by default), and the
  // signature record over the metadata's bytes as signed; `served` replaces the metadata served.
  struct Release {
    std::string artifact = std::string(300000, 'm');
    std::optional<std::uint64_t> size{};
    std::optional<std::string> digest{};
    std::string key_id = kKeyId;
    std::function<std::string(const std::string&)> served{};
  };
  void publish(const Release& release) {
    const fs::path artifact = release_ / "Marovane-1.6.0.dmg";
    write_file(artifact, release.artifact);
    const std::string metadata =
        R"({"schema_version":1,"app":"marovane","package_id":"marovane","version":"1.6.0","release_id":"v1.6.0",)"
        R"("published_at":"2025-06-01T00:00:00Z","signature_key_id":")" + std::string(kKeyId) +
        R"(","artifacts":[{"platform":"macos","arch":"x86_64","format":"dmg","url":")" + kFolder +
        R"(Marovane-1.6.0.dmg","file_name":"Marovane-1.6.0.dmg","size":)" +
        std::to_string(release.size.value_or(release.artifact.size())) + R"(,"sha256":")" +
        release.digest.value_or(sha256_of(artifact)) + R"("}]})";
    const fs::path message = fs::path(folder_) / "signed-message";
    write_file(message, "marovane-update-metadata:v1\n" + metadata);
    const fs::path signature = fs::path(folder_) / "signature";
    ASSERT_EQ(run_tool({"/usr/bin/openssl", "pkeyutl", "-sign", "-inkey", key_, "-rawin", "-in", message.string(), "-out",
                        signature.string()})
                  .exit_code,
              0);
    const std::string signature_text = run_tool({"/usr/bin/base64", "-w0", signature.string()}).out;
    write_file(release_ / "marovane-update.json", release.served ? release.served(metadata) : metadata);
    write_file(release_ / "marovane-update.json.sig",
               R"({"schema_version":1,"algorithm":"ed25519","key_id":")" + release.key_id + R"(","signature":")" +
                   signature_text + R"("})");
  }

  void serve(const std::string& latest = kTag) {
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        UPDATE_TEST_SERVER, "--tls", kFixtures + "/server.pem", kFixtures + "/server.key", "--root",
        (fs::path(folder_) / "srv").string(), "--latest", latest});
    const std::string first = server_->read_line();
    ASSERT_THAT(first, StartsWith("listening "));
    port_ = first.substr(10);
  }
  // The request lines the server printed since the last call.
  std::vector<std::string> server_lines() {
    // Every tool run ends before this is read, so its lines are all there; one request more
    // (a marker HEAD) bounds the read.
    run_tool({"/usr/bin/curl", "-s", "-k", "-I", "https://127.0.0.1:" + port_ + "/end-of-lines"});
    std::vector<std::string> lines;
    for (std::string line = server_->read_line(); !line.empty() && line.find("/end-of-lines") == std::string::npos;
         line = server_->read_line()) {
      lines.push_back(line);
    }
    return lines;
  }

  ToolRun update_fetch(std::vector<std::string> args, bool trust_test_root = true) {
    std::vector<std::string> argv{UPDATE_FETCH, "--release-host", "localhost", "--connect-to", "127.0.0.1:" + port_,
                                  "--trusted-key", std::string(kKeyId) + ":" + public_key_, "--check-url",
                                  "https://127.0.0.1:" + port_ + "/version/latest"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv, {{"MAROVANE_ROOT", root_.string()},
                           {"SSL_CERT_FILE", trust_test_root ? kFixtures + "/test_ca.pem" : ""}});
  }
  ToolRun fetch(const std::string& tag = kTag, bool trust_test_root = true) {
    return update_fetch({"--fetch", tag, download_.string()}, trust_test_root);
  }
  std::vector<std::string> downloaded() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(download_)) names.push_back(entry.path().filename().string());
    return names;
  }

  std::string folder_;
  fs::path root_;
  fs::path release_;
  fs::path download_;
  std::string key_;
  std::string public_key_;
  std::unique_ptr<ChildProcess> server_;
  std::string port_;
};

TEST_F(UpdateTools, TheCheckAsksOnceWithThisMachinesFactsAndNeverRollsBack) {
  serve();
  const ToolRun newer = update_fetch({"--check"});
  ASSERT_EQ(newer.exit_code, 0) << newer.out << newer.err;
  EXPECT_EQ(newer.out, "update-url " + kTag + "\n");
  const auto lines = server_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], MatchesRegex(R"(POST /version/latest 200 \{"os":"macos","os_version":"[^"]*","arch":"x86_64",)"
                                     R"("device_id":\[[0-9]+(,[0-9]+)*\],"typ":"marovane-client"\})"));

  for (const std::string version : {"v1.5.5", "v1.4.0"}) {
    serve("https://localhost/marovane/marovane/releases/tag/" + version);
    const ToolRun same = update_fetch({"--check"});
    EXPECT_EQ(same.out, "no-update\n") << version << same.err;
  }
}

TEST_F(UpdateTools, AVerifiedReleaseIsDownloadedOnceAndThenReused) {
  publish({});
  serve();
  const ToolRun first = fetch();
  ASSERT_EQ(first.exit_code, 0) << first.out << first.err;
  const fs::path image = download_ / "Marovane-1.6.0.dmg";
  const std::string digest = sha256_of(release_ / "Marovane-1.6.0.dmg");
  EXPECT_EQ(first.out, "verified 1.6.0 " + kFolder + "Marovane-1.6.0.dmg 300000 " + digest + "\ndownloaded " +
                           image.string() + "\n");
  EXPECT_EQ(sha256_of(image), digest);
  const auto first_lines = server_lines();
  EXPECT_EQ(std::count_if(first_lines.begin(), first_lines.end(),
                          [](const std::string& line) { return line.starts_with("GET /marovane/marovane/releases/download/v1.6.0/Marovane-1.6.0.dmg 200 300000"); }),
            1);

  const ToolRun second = fetch();
  ASSERT_EQ(second.exit_code, 0) << second.out << second.err;
  for (const std::string& line : server_lines()) EXPECT_THAT(line, Not(HasSubstr(".dmg"))) << line;
  EXPECT_EQ(sha256_of(image), digest);
}

TEST_F(UpdateTools, EveryRejectionNamesItsReasonAndLeavesNothing) {
  struct Case {
    const char* name;
    Release release;
    std::string tag = kTag;
    bool trusted = true;
    std::string error;
  };
  const std::string artifact(300000, 'm');
  const Case cases[] = {
      {"a blank added to the metadata", {.served = [](const std::string& text) { return " " + text; }}, kTag, true,
       "error: invalid update metadata signature\n"},
      {"a key that is not trusted", {.key_id = "marovane-other-k9"}, kTag, true,
       "error: unsupported update signature key\n"},
      {"a sidecar over the cap", {.served = [](const std::string& text) { return text + std::string(1048577 - text.size(), ' '); }},
       kTag, true, "error: Update metadata sidecar exceeds maximum allowed size of 1048576 bytes\n"},
      {"an artifact one byte longer", {.artifact = artifact + "m", .size = 300000}, kTag, true,
       "expected 300000, got 300001\n"},
      {"a wrong digest", {.digest = std::string(64, 'a')}, kTag, true, "error: SHA256 mismatch for "},
      {"an explicit port", {}, "https://localhost:443/marovane/marovane/releases/tag/v1.6.0", true,
       "error: Update URL must not contain credentials or an explicit port: "
       "https://localhost:443/marovane/marovane/releases/tag/v1.6.0\n"},
      {"an untrusted server certificate", {}, kTag, false, "certificate verify failed"},
  };
  for (const Case& c : cases) {
    publish(c.release);
    serve();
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
