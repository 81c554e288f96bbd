#include "updater/testing/release_server.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "vqx_common/testing/config_test_home.h"

namespace marovane::updater::testing {
namespace {

namespace fs = std::filesystem;
using vqx::testing::run_tool;

const std::string kFixtures = MAROVANE_TLS_FIXTURES;

}  // namespace

std::string sha256_of(const std::string& path) { return run_tool({"/usr/bin/sha256sum", path}).out.substr(0, 64); }

ReleaseServer::ReleaseServer(std::string folder) : folder_(std::move(folder)) {
  key_ = folder_ + "/release.pem";
  EXPECT_EQ(run_tool({"/usr/bin/openssl", "genpkey", "-algorithm", "ed25519", "-out", key_}).exit_code, 0);
  const auto der = run_tool({"/bin/sh", "-c", "/usr/bin/openssl pkey -in \"$0\" -pubout -outform DER | tail -c 32 | base64", key_});
  public_key_ = der.out.substr(0, der.out.find('\n'));
}

ReleaseServer::~ReleaseServer() = default;

std::string ReleaseServer::tag_url(const std::string& version) const {
  return "https://localhost/marovane/marovane/releases/tag/v" + version;
}

std::string ReleaseServer::download_folder(const std::string& version) const {
  return "https://localhost/marovane/marovane/releases/download/v" + version + "/";
}

std::string ReleaseServer::release_folder(const std::string& version) const {
  return folder_ + "/srv/marovane/marovane/releases/download/v" + version;
}

void ReleaseServer::publish(const Release& release) {
  const fs::path folder = release_folder(release.version);
  fs::create_directories(folder);
  const fs::path artifact = folder / artifact_name(release.version);
  fs::remove(artifact);
  fs::copy_file(release.artifact_file, artifact);
  const std::string metadata =
      R"({"schema_version":1,"app":"marovane","package_id":"marovane","version":")" + release.version +
      R"(","release_id":"v)" + release.version + R"(","published_at":"2025-06-01T00:00:00Z","signature_key_id":")" +
      kTestKeyId + R"(","artifacts":[{"platform":"macos","arch":"x86_64","format":"dmg","url":")" +
      download_folder(release.version) + artifact_name(release.version) + R"(","file_name":")" +
      artifact_name(release.version) + R"(","size":)" + std::to_string(release.size.value_or(fs::file_size(artifact))) +
      R"(,"sha256":")" + release.digest.value_or(sha256_of(artifact.string())) + R"("}]})";
  const std::string message = folder_ + "/signed-message";
  vqx::config::testing::write_file(message, "marovane-update-metadata:v1\n" + metadata);
  const std::string signature = folder_ + "/signature";
  EXPECT_EQ(run_tool({"/usr/bin/openssl", "pkeyutl", "-sign", "-inkey", key_, "-rawin", "-in", message, "-out", signature})
                .exit_code,
            0);
  const std::string signature_text = run_tool({"/usr/bin/base64", "-w0", signature}).out;
  vqx::config::testing::write_file(folder / "marovane-update.json", release.served ? release.served(metadata) : metadata);
  vqx::config::testing::write_file(folder / "marovane-update.json.sig",
                                   R"({"schema_version":1,"algorithm":"ed25519","key_id":")" + release.key_id +
                                       R"(","signature":")" + signature_text + R"("})");
}

void ReleaseServer::serve(const std::string& latest_version) {
  server_ = std::make_unique<vqx::testing::ChildProcess>(std::vector<std::string>{
      UPDATE_TEST_SERVER, "--tls", kFixtures + "/server.pem", kFixtures + "/server.key", "--root", folder_ + "/srv",
      "--latest", tag_url(latest_version)});
  const std::string first = server_->read_line();
  EXPECT_EQ(first.rfind("listening ", 0), 0u) << first;
  port_ = first.substr(first.find(' ') + 1);
}

std::vector<std::string> ReleaseServer::source_flags() const {
  return {"--release-host", "localhost", "--connect-to", "127.0.0.1:" + port_, "--trusted-key",
          std::string(kTestKeyId) + ":" + public_key_, "--check-url", "https://127.0.0.1:" + port_ + "/version/latest"};
}

std::map<std::string, std::string> ReleaseServer::environment(const std::string& root, bool trust_test_root) const {
  return {{"MAROVANE_ROOT", root}, {"SSL_CERT_FILE", trust_test_root ? kFixtures + "/test_ca.pem" : ""}};
}

std::vector<std::string> ReleaseServer::requests() {
  // One marker request more bounds the read: every line before it is there.
  run_tool({"/usr/bin/curl", "-s", "-k", "-I", "https://127.0.0.1:" + port_ + "/end-of-lines"});
  std::vector<std::string> lines;
  for (std::string line = server_->read_line(); !line.empty() && line.find("/end-of-lines") == std::string::npos;
       line = server_->read_line()) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace marovane::updater::testing
