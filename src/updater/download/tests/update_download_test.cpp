#include "updater/download/update_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/log_capture.h"
#include "vqxs_http/http_client/testing/scripted_http_server.h"

namespace marovane::updater {
namespace {

namespace fs = std::filesystem;
using vqx::config::testing::read_file;
using vqx::config::testing::write_file;
using vqxs_http::testing::ScriptedHttpServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The artifact and its digest (sha256 of "release image bytes").
constexpr const char* kArtifact = "release image bytes";
constexpr const char* kDigest = "762f640daaf30821ce9cde48479cf56bf5fd7f46bc4d0431d3a76550487f634d";

class UpdateDownload : public vqxs_http::testing::TlsTestHome {
 protected:
  void SetUp() override {
    TlsTestHome::SetUp();
    folder_ = home() / "download";
    fs::create_directory(folder_);
    destination_ = (folder_ / "Marovane-1.6.0.dmg").string();
  }
  // The names in the download folder.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScriptedHttpServer serving(std::string body) {
    return ScriptedHttpServer([body](const vqxs_http::testing::RecordedRequest& request) -> std::optional<std::string> {
      if (request.target == "/missing") return ScriptedHttpServer::response(404, "gone");
      return ScriptedHttpServer::response(200, body);
    });
  }

  fs::path folder_;
  std::string destination_;
  vqx::config::testing::LogCapture log_{{"libmarovane::updater::download"}};
};

TEST_F(UpdateDownload, AFreshDownloadIsCheckedAndRenamedIntoPlace) {
  ScriptedHttpServer server = serving(kArtifact);
  // Upper-case hexadecimal matches the lower-case digest.
  const auto downloaded = download_update_file(destination_, server.url("/a.dmg"), 19, "762F640DAAF30821CE9CDE48479CF56BF5FD7F46BC4D0431D3A76550487F634D");
  ASSERT_TRUE(downloaded.ok()) << downloaded.error();
  EXPECT_EQ(read_file(destination_), kArtifact);
  EXPECT_THAT(entries(), ElementsAre("Marovane-1.6.0.dmg"));
  EXPECT_THAT(log_.problems(), IsEmpty());
}

TEST_F(UpdateDownload, AGoodCachedFileIsReusedWithoutTheNetwork) {
  write_file(destination_, kArtifact);
  const std::string nowhere = "https://127.0.0.1:" + std::to_string(vqx::testing::free_loopback_port()) + "/a.dmg";
  EXPECT_TRUE(download_update_file(destination_, nowhere, 19, kDigest).ok());
  EXPECT_THAT(log_.problems(), IsEmpty());
}

TEST_F(UpdateDownload, AnUnusableCachedFileIsReplaced) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> prepare;
    std::string warning;
  };
  const fs::path elsewhere = home() / "elsewhere.dmg";
  write_file(elsewhere, kArtifact);
  const Case cases[] = {
      {"wrong size", [](const std::string& path) { write_file(path, "short"); },
       "Removing cached update file with size mismatch for " + destination_ + ": expected 19, got 5"},
      {"wrong digest", [](const std::string& path) { write_file(path, "release image bytez"); },
       "Removing cached update file with invalid SHA256: SHA256 mismatch for " + destination_ + ": expected " + kDigest +
           ", got "},
      {"a link, even to a good file", [&](const std::string& path) { fs::create_symlink(elsewhere, path); },
       "Removing cached update symlink: " + destination_},
  };
  ScriptedHttpServer server = serving(kArtifact);
  for (const Case& c : cases) {
    fs::remove(destination_);
    log_.clear();
    c.prepare(destination_);
    const auto downloaded = download_update_file(destination_, server.url("/a.dmg"), 19, kDigest);
    ASSERT_TRUE(downloaded.ok()) << c.name << ": " << downloaded.error();
    EXPECT_FALSE(fs::is_symlink(destination_)) << c.name;
    EXPECT_EQ(read_file(destination_), kArtifact) << c.name;
    ASSERT_EQ(log_.problems().size(), 1u) << c.name;
    EXPECT_THAT(log_.problems()[0], StartsWith(c.warning)) << c.name;
  }
  EXPECT_EQ(read_file(elsewhere), kArtifact);  // the link's target is never touched
}

TEST_F(UpdateDownload, FailuresLeaveNoTemporaryFileBehind) {
  struct Case {
    const char* name;
    std::string body;
    std::uint64_t size;
    std::string digest;
    const char* path;
    std::string error;
  };
  const Case cases[] = {
      {"one byte too many", std::string(kArtifact) + "!", 19, kDigest, "/a.dmg", "Update artifact size mismatch for "},
      {"too short", "release", 19, kDigest, "/a.dmg", "Update artifact size mismatch for "},
      {"wrong digest", "release image bytez", 19, kDigest, "/a.dmg", "SHA256 mismatch for "},
      {"malformed digest", kArtifact, 19, std::string(kDigest).substr(1), "/a.dmg",
       "Expected update file SHA256 is malformed for "},
      {"not found", kArtifact, 19, kDigest, "/missing", "Failed to download the new version file: 404 Not Found"},
  };
  for (const Case& c : cases) {
    ScriptedHttpServer server = serving(c.body);
    const auto downloaded = download_update_file(destination_, server.url(c.path), c.size, c.digest);
    ASSERT_FALSE(downloaded.ok()) << c.name;
    EXPECT_THAT(downloaded.error(), StartsWith(c.error)) << c.name;
    EXPECT_THAT(entries(), IsEmpty()) << c.name;
  }
  // The size reported: the expected size plus one for a longer body, the bytes received for a
  // shorter one.
  ScriptedHttpServer longer = serving(std::string(kArtifact) + "!!!");
  EXPECT_THAT(download_update_file(destination_, longer.url("/a.dmg"), 19, kDigest).error(),
              HasSubstr(".download: expected 19, got 20"));
  ScriptedHttpServer shorter = serving("release");
  EXPECT_THAT(download_update_file(destination_, shorter.url("/a.dmg"), 19, kDigest).error(),
              HasSubstr(".download: expected 19, got 7"));
}

TEST_F(UpdateDownload, AnArtifactIsNeverFetchedOverPlainHttp) {
  ScriptedHttpServer plain([](const vqxs_http::testing::RecordedRequest&) {
    return std::optional(ScriptedHttpServer::response(200, kArtifact));
  }, {.tls = false});
  ScriptedHttpServer secure([&](const vqxs_http::testing::RecordedRequest&) {
    return std::optional(ScriptedHttpServer::response(302, "", "Location: " + plain.url("/a.dmg") + "\r\n"));
  });
  const auto downloaded = download_update_file(destination_, secure.url("/a.dmg"), 19, kDigest);
  ASSERT_FALSE(downloaded.ok());
  EXPECT_EQ(downloaded.error(), "error following redirect for url (" + secure.url("/a.dmg") +
                                    "): an https request is not redirected to http");
  EXPECT_THAT(entries(), IsEmpty());
  EXPECT_EQ(plain.connections(), 0);
}

TEST_F(UpdateDownload, OnlyRegularFilesAndLinksAreEverRemoved) {
  fs::create_directory(destination_);
  EXPECT_EQ(download_update_file(destination_, "https://127.0.0.1:1/a.dmg", 19, kDigest).error(),
            "Refusing to use update cache path that is not a regular file: " + destination_);
  EXPECT_EQ(remove_update_cache_file(destination_).error(),
            "Refusing to remove update cache path that is not a file: " + destination_);
  EXPECT_TRUE(fs::is_directory(destination_));
  EXPECT_TRUE(remove_update_cache_file((folder_ / "absent").string()).ok());
  EXPECT_EQ(download_update_file((folder_ / "x").string(), "http://127.0.0.1:1/a.dmg", 1, kDigest).error(),
            "Strict HTTP client requires HTTPS: http://127.0.0.1:1/a.dmg");
}

TEST(SafeFileName, IsOnePlainComponent) {
  for (const char* good : {"Marovane-1.6.0.dmg", "a", "..."}) EXPECT_TRUE(is_safe_file_name(good)) << good;
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a:b", "/a"}) EXPECT_FALSE(is_safe_file_name(bad)) << bad;
}

}  // namespace
}  // namespace marovane::updater
