#include "updater/release/release_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tls/tls_cache.h"
#include "vqxs_http/http_client/tls_key.h"
#include "vqxs_http/http_client/testing/scripted_http_server.h"

namespace marovane::updater {
namespace {

using vqxs_http::testing::ScriptedHttpServer;

TEST(UpdateUrl, OnlyAReleaseTagPageOfTheRepositoryIsAccepted) {
  const UpdateSource& source = builtin_update_source();
  const std::string tag = "https://github.com/marovane/marovane/releases/tag/";
  const std::pair<std::string, std::string> cases[] = {
      {tag + "v1.6.0", "v1.6.0"},
      {tag + "v1.6.0/", "v1.6.0"},
      {"HTTPS://GITHUB.COM/marovane/marovane/releases/tag/1.6.0", "1.6.0"},
      {tag + "v1.6.0//", "Update URL is not a Marovane release tag URL: " + tag + "v1.6.0//"},
      {"http://github.com/marovane/marovane/releases/tag/v1", "Update URL is not a GitHub HTTPS release URL: "
                                                              "http://github.com/marovane/marovane/releases/tag/v1"},
      {"https://github.com.evil/marovane/marovane/releases/tag/v1",
       "Update URL is not a GitHub HTTPS release URL: https://github.com.evil/marovane/marovane/releases/tag/v1"},
      {"https://github.com:443/marovane/marovane/releases/tag/v1",
       "Update URL must not contain credentials or an explicit port: "
       "https://github.com:443/marovane/marovane/releases/tag/v1"},
      {"https://me@github.com/marovane/marovane/releases/tag/v1",
       "Update URL must not contain credentials or an explicit port: "
       "https://me@github.com/marovane/marovane/releases/tag/v1"},
      {tag + "v1?", "Update URL must not contain query or fragment: " + tag + "v1?"},
      {tag + "v1#", "Update URL must not contain query or fragment: " + tag + "v1#"},
      {"https://github.com/Marovane/marovane/releases/tag/v1",
       "Update URL is not a Marovane release tag URL: https://github.com/Marovane/marovane/releases/tag/v1"},
      {"https://github.com/marovane/marovane/releases/download/v1",
       "Update URL is not a Marovane release tag URL: https://github.com/marovane/marovane/releases/download/v1"},
      {tag + "v1 2", "Update URL has no release id: " + tag + "v1 2"},
      {tag + "..", "Update URL is not a Marovane release tag URL: " + tag + ".."},
      {tag + "v1%41", "Update URL has no release id: " + tag + "v1%41"},
      {"not a url", "relative URL without a base"},
  };
  for (const auto& [url, expected] : cases) {
    const auto result = validate_update_url(url, source);
    EXPECT_EQ(result.ok() ? *result : result.error(), expected) << url;
  }
}

TEST(StableDisplayVersion, ThreeDecimalPartsWithAnOptionalV) {
  const std::pair<const char*, std::string> cases[] = {
      {"v1.2.3", "1.2.3"},
      {"1.2.3", "1.2.3"},
      {"v01.002.3", "01.002.3"},
      {"v65535.0.0", "65535.0.0"},
      {"vv1.2.3", "Release id is not a stable display version: vv1.2.3"},
      {"1.2", "Release id is not a stable display version: 1.2"},
      {"1.2.3.4", "Release id is not a stable display version: 1.2.3.4"},
      {"1.2.3-beta", "Release id is not a stable display version: 1.2.3-beta"},
      {"1..3", "Release id is not a stable display version: 1..3"},
      {"1.2.70000", "Release id is not a stable display version: 1.2.70000"},
      {"1.2.+3", "Release id is not a stable display version: 1.2.+3"},
      {"0.0.0", "Release id has invalid display version: 0.0.0"},
      {"v0.00.0", "Release id has invalid display version: v0.00.0"},
  };
  for (const auto& [release_id, expected] : cases) {
    const auto result = stable_display_version(release_id);
    EXPECT_EQ(result.ok() ? *result : result.error(), expected) << release_id;
  }
}

TEST(ReleaseLocations, FollowTheReleaseId) {
  const auto locations = release_locations("v1.6.0", builtin_update_source());
  EXPECT_EQ(locations.download_folder, "https://github.com/marovane/marovane/releases/download/v1.6.0/");
  EXPECT_EQ(locations.metadata_url, locations.download_folder + "marovane-update.json");
  EXPECT_EQ(locations.signature_url, locations.metadata_url + ".sig");
}

using SidecarDownload = vqxs_http::testing::TlsTestHome;

// A sidecar server that takes the request and never answers fails it once the request limit (30 s
// in the daemon, shortened here) has passed. The host's TLS kind is known already: finding it out
// first is a probe of its own, bounded by the client's waits.
TEST_F(SidecarDownload, ASilentServerFailsTheDownloadAtTheRequestLimit) {
  ScriptedHttpServer server([](const vqxs_http::testing::RecordedRequest&) { return std::nullopt; }, {.silent = true});
  const std::string url = server.url("/marovane-update.json");
  vqx::tls::remember_tls_choice(vqxs_http::tls_key_url(url), vqx::tls::TlsType::PortableTls, false);
  UpdateSource source = builtin_update_source();
  source.request_limit = std::chrono::milliseconds(300);
  const auto started = std::chrono::steady_clock::now();
  const auto downloaded = download_update_metadata(url, source);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "not given up at the limit";
  EXPECT_FALSE(downloaded.ok());
}

TEST_F(SidecarDownload, TheBodyIsReturnedUpToItsCap) {
  const std::string at_cap(kSidecarSizeCap, 'a');
  ScriptedHttpServer server([&](const vqxs_http::testing::RecordedRequest& request) -> std::optional<std::string> {
    if (request.target == "/cap") return ScriptedHttpServer::response(200, at_cap);
    if (request.target == "/over") return ScriptedHttpServer::response(200, at_cap + "a");
    if (request.target == "/unannounced") return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n" + at_cap + "a";
    if (request.target == "/empty") return ScriptedHttpServer::response(200, "");
    return ScriptedHttpServer::response(404, "not here, but a body");
  });
  const UpdateSource& source = builtin_update_source();
  const auto cap = download_update_metadata(server.url("/cap"), source);
  ASSERT_TRUE(cap.ok()) << cap.error();
  EXPECT_EQ(cap->size(), kSidecarSizeCap);
  EXPECT_EQ(download_update_metadata(server.url("/over"), source).error(),
            "Update metadata sidecar exceeds maximum allowed size of 1048576 bytes");
  // The announced length decides how much is read, not whether the cap applies.
  EXPECT_EQ(download_update_metadata(server.url("/unannounced"), source)->size(), 2u);
  const auto empty = download_update_metadata(server.url("/empty"), source);
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(download_update_metadata(server.url("/missing"), source).error(),
            "Failed to download update metadata sidecar: 404 Not Found");
  EXPECT_EQ(download_update_metadata("http://127.0.0.1:1/x", source).error(),
            "Strict HTTP client requires HTTPS: http://127.0.0.1:1/x");
}

}  // namespace
}  // namespace marovane::updater
