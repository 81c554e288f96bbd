#include "updater/check/software_update_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tls/tls_cache.h"
#include "vqxs_http/http_client/testing/scripted_http_server.h"

namespace marovane::updater {
namespace {

using vqxs_http::testing::RecordedRequest;
using vqxs_http::testing::ScriptedHttpServer;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

const std::string kTag = "https://github.com/marovane/marovane/releases/tag/";

TEST(VersionCheckResponse, ReadsTheUrlOfEitherShape) {
  const std::pair<const char*, std::string> cases[] = {
      {R"({"url":"u","other":{"x":[1,null]},"n":5})", "u"},
      {R"(["u"])", "u"},
      {R"({})", ""},
      {R"([])", ""},
      {" {\"url\":\"\"}\n", ""},
      {R"({"url":"a","url":"b"})", "error: duplicate field `url` at line 1 column 17"},
      {R"(["a","b"])", "error: trailing characters at line 1 column 6"},
      {R"("u")", "error: invalid type: string \"u\", expected struct VersionCheckResponse at line 1 column 3"},
      {R"({"url":5})", "error: invalid type: integer `5`, expected a string at line 1 column 8"},
      {R"({"url":"u"} x)", "error: trailing characters at line 1 column 13"},
  };
  for (const auto& [body, expected] : cases) {
    const auto url = read_version_check_response(body);
    EXPECT_EQ(url.ok() ? *url : "error: " + url.error(), expected) << body;
  }
}

TEST(VersionCheckRequest, HoldsTheFiveMembersInOrder) {
  const std::uint8_t device_id[] = {3, 250, 17};
  EXPECT_EQ(version_check_request("14.5", device_id),
            R"({"os":"macos","os_version":"14.5","arch":"x86_64","device_id":[3,250,17],"typ":"marovane-client"})");
}

TEST(DeviceFingerprintCache, TheFirstTwoChecksComputeAndTheSecondsBytesAreKept) {
  DeviceFingerprintCache cache;
  int computed = 0;
  const auto compute = [&] { return std::vector<std::uint8_t>{static_cast<std::uint8_t>(++computed)}; };
  EXPECT_EQ(cache.fingerprint("k", compute), std::vector<std::uint8_t>{1});
  EXPECT_EQ(cache.fingerprint("k", compute), std::vector<std::uint8_t>{2});
  EXPECT_EQ(cache.fingerprint("k", compute), std::vector<std::uint8_t>{2});
  EXPECT_EQ(cache.fingerprint("k", compute), std::vector<std::uint8_t>{2});
  EXPECT_EQ(computed, 2);
}

class SoftwareUpdateCheck : public vqxs_http::testing::TlsTestHome {
 protected:
  void SetUp() override {
    TlsTestHome::SetUp();
    set_software_update_url("stale");
  }

  // The check against a server that answers with `status` and `body`.
  std::pair<vqx::Result<void, std::string>, std::vector<RecordedRequest>> check(unsigned status, const std::string& body) {
    ScriptedHttpServer server([&](const RecordedRequest&) { return std::optional(ScriptedHttpServer::response(status, body)); });
    UpdateSource source = builtin_update_source();
    source.update_check_url = server.url("/version/latest");
    auto result = run_update_check(source);
    return {std::move(result), server.requests()};
  }
};

TEST_F(SoftwareUpdateCheck, OnlyANewerReleaseIsLeftForTheScheduler) {
  const std::pair<std::string, std::string> cases[] = {
      {kTag + "v1.6.0", kTag + "v1.6.0"},
      {kTag + "1.5.6/", kTag + "1.5.6/"},
      {kTag + "v1.5.5", ""},  // no rollback to the same version
      {kTag + "v1.4.0", ""},
  };
  for (const auto& [reply_url, expected] : cases) {
    const auto [result, requests] = check(200, R"({"url":")" + reply_url + R"("})");
    ASSERT_TRUE(result.ok()) << reply_url << ": " << result.error();
    EXPECT_EQ(software_update_url(), expected) << reply_url;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/version/latest");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_THAT(requests[0].body,
                MatchesRegex(R"(\{"os":"macos","os_version":"[^"]*","arch":"x86_64","device_id":\[[0-9,]+\],)"
                             R"("typ":"marovane-client"\})"));
  }
}

TEST_F(SoftwareUpdateCheck, EveryFailureEmptiesTheUrl) {
  const std::pair<std::pair<unsigned, std::string>, std::string> cases[] = {
      {{503, "{}"}, "Software update check failed with HTTP status: 503 Service Unavailable"},
      {{200, "{}"}, "relative URL without a base"},
      {{200, R"({"url":"https://example.com/marovane/marovane/releases/tag/v9.0.0"})"},
       "Update URL is not a GitHub HTTPS release URL: https://example.com/marovane/marovane/releases/tag/v9.0.0"},
      {{200, R"({"url":")" + kTag + R"(v9.0"})"}, "Release id is not a stable display version: v9.0"},
      {{200, "nope"}, "expected ident at line 1 column 2"},
  };
  for (const auto& [answer, message] : cases) {
    set_software_update_url(kTag + "v1.6.0");
    const auto [result, requests] = check(answer.first, answer.second);
    ASSERT_FALSE(result.ok()) << message;
    EXPECT_THAT(result.error(), HasSubstr(message));
    EXPECT_EQ(software_update_url(), "");
  }
}

// A server that takes the request and never answers fails the check once the request limit (30 s
// in the daemon, shortened here) has passed, and the URL is emptied.
TEST_F(SoftwareUpdateCheck, ASilentServerFailsTheCheckAtTheRequestLimit) {
  EXPECT_EQ(builtin_update_source().request_limit, std::chrono::seconds(30));
  set_software_update_url(kTag + "v1.6.0");
  ScriptedHttpServer server([](const RecordedRequest&) { return std::nullopt; }, {.silent = true});
  UpdateSource source = builtin_update_source();
  source.update_check_url = server.url("/version/latest");
  source.request_limit = std::chrono::milliseconds(300);
  const auto started = std::chrono::steady_clock::now();
  const auto result = run_update_check(source);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "not given up at the limit";
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(software_update_url(), "");
}

TEST_F(SoftwareUpdateCheck, TheReplyIsReadUpToOneMebibyte) {
  const std::string reply = R"({"url":")" + kTag + R"(v1.6.0"})";
  // Blanks after the value are part of a valid reply; they fill it up to the cap.
  const std::string at_cap = reply + std::string(kVersionCheckReplyCap - reply.size(), ' ');
  const auto [accepted, asked] = check(200, at_cap);
  ASSERT_TRUE(accepted.ok()) << accepted.error();
  EXPECT_EQ(software_update_url(), kTag + "v1.6.0");

  const auto [refused, asked_again] = check(200, at_cap + " ");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Software update check reply exceeds maximum allowed size of 1048576 bytes");
  EXPECT_EQ(software_update_url(), "");
}

TEST_F(SoftwareUpdateCheck, TheTlsKindThatAnsweredIsRememberedWhateverTheStatus) {
  ScriptedHttpServer server([](const RecordedRequest&) { return std::optional(ScriptedHttpServer::response(404, "")); });
  UpdateSource source = builtin_update_source();
  source.update_check_url = server.url("/version/latest");
  EXPECT_EQ(run_update_check(source).error(), "Software update check failed with HTTP status: 404 Not Found");
  EXPECT_EQ(vqx::tls::cached_tls_type(source.update_check_url), vqx::tls::TlsType::PortableTls);

  // Nothing remembered and the portable kind refused: one more try with the system kind.
  distrust_test_root();
  vqx::tls::clear_tls_caches();
  EXPECT_FALSE(run_update_check(source).ok());
  EXPECT_EQ(server.connections(), 3);
  // Remembered: no second try.
  vqx::tls::remember_tls_choice(source.update_check_url, vqx::tls::TlsType::PortableTls, false);
  EXPECT_FALSE(run_update_check(source).ok());
  EXPECT_EQ(server.connections(), 4);
}

}  // namespace
}  // namespace marovane::updater
