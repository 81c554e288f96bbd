#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqx_common/testing/child_process.h"

// A release of the app as the release machine publishes one, served by update_test_server on
// 127.0.0.1 for tests of the update tools: the artifact, its metadata signed with openssl's
// Ed25519 over the signing prefix and the metadata's bytes, and the signature record.
namespace marovane::updater::testing {

inline constexpr const char* kTestKeyId = "marovane-test-k01";

class ReleaseServer {
 public:
  // Keeps its files in `folder`; the release host is "localhost".
  explicit ReleaseServer(std::string folder);
  ~ReleaseServer();

  // What a release holds; by default its metadata names the artifact's own size and digest.
  struct Release {
    std::string version = "1.6.0";
    std::string artifact_file;  // the artifact's bytes come from this file
    std::optional<std::uint64_t> size{};
    std::optional<std::string> digest{};
    std::string key_id = kTestKeyId;
    std::function<std::string(const std::string&)> served{};  // the metadata as served
  };
  void publish(const Release& release);

  // (Re)starts the server, naming `latest_version`'s tag as the latest release.
  void serve(const std::string& latest_version = "1.6.0");

  std::string tag_url(const std::string& version = "1.6.0") const;
  std::string download_folder(const std::string& version = "1.6.0") const;
  std::string artifact_name(const std::string& version = "1.6.0") const { return "Marovane-" + version + ".dmg"; }
  std::string release_folder(const std::string& version = "1.6.0") const;

  // The source flags that point a tool at this server and trust its key.
  std::vector<std::string> source_flags() const;
  // The environment a tool needs to trust the server's certificate.
  std::map<std::string, std::string> environment(const std::string& root, bool trust_test_root = true) const;

  // The request lines the server printed since the last call.
  std::vector<std::string> requests();

 private:
  std::string folder_;
  std::string key_;
  std::string public_key_;
  std::unique_ptr<vqx::testing::ChildProcess> server_;
  std::string port_;
};

std::string sha256_of(const std::string& path);

}  // namespace marovane::updater::testing
