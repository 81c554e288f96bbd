#include "common/account_server/log_texts.h"

#include <gtest/gtest.h>

#include "vqxs_http/http_client/heartbeat_log.h"

namespace marovane::common {
namespace {

TEST(LogTexts, UrlsLoseCredentialsQueryAndFragment) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://user:secret@api.example.net:8443/a/b?token=t#frag", "https://api.example.net:8443/a/b"},
      {"https://api.example.net:443/x", "https://api.example.net/x"},
      {"http://API.example.net", "http://api.example.net/"},
      {"http://[2001:db8::1]:8080/x", "http://[2001:db8::1]:8080/x"},
      {"http://192.0.2.1:80/", "http://192.0.2.1/"},
      {"not a url", "<invalid-url>"},
      {"mailto:someone@example.net", "<invalid-url>"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(redact_url_for_log(url), expected) << url;
}

TEST(LogTexts, OutcomesInShortForm) {
  EXPECT_EQ(summarize_http_result(DirectAnswer{503, "busy"}), "Ok(503)");
  EXPECT_EQ(summarize_http_result(RequestError{"said \"no\"\\\n\x01"}), R"(Err("said \"no\"\\\n\u{1}"))");
}

TEST(LogTexts, HeartbeatUrls) {
  EXPECT_TRUE(vqxs_http::is_heartbeat_url("https://api.example.net/api/heartbeat?x=1"));
  EXPECT_FALSE(vqxs_http::is_heartbeat_url("https://api.example.net/api/heartbeat/"));
  EXPECT_FALSE(vqxs_http::is_heartbeat_url("/api/heartbeat"));
}

}  // namespace
}  // namespace marovane::common
