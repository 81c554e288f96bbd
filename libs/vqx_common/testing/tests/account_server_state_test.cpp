// The test account server's answers: logins with and without a second factor, tokens, and the
// external sign-in, on a clock the test sets.

#include <gtest/gtest.h>

#include "vqx_common/testing/account_server_state.h"

namespace vqx::testing {
namespace {

using Json = nlohmann::json;

// RFC 6238's SHA-1 secret "12345678901234567890" in base32.
constexpr const char* kRfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

TEST(Totp, MatchesTheStandardsVectors) {
  struct Case {
    std::int64_t time;
    const char* code;  // the last six of the standard's eight digits
  };
  const Case cases[] = {{59, "287082"}, {1111111109, "081804"}, {1111111111, "050471"}, {1234567890, "005924"},
                        {2000000000, "279037"}};
  for (const Case& c : cases) EXPECT_EQ(totp_code(kRfcSecret, c.time), c.code) << c.time;
  EXPECT_FALSE(totp_code("not base32!", 59));
}

class AccountServerStateTest : public ::testing::Test {
 protected:
  AccountServerStateTest()
      : state(*parse_test_accounts(R"([
          {"name":"ana","password":"pw-a","display_name":"Ana"},
          {"name":"bob","password":"pw-b","email":"bob@example.com","tfa":"email","email_code":"A1B2C3"},
          {"name":"cy","password":"pw-c","tfa":"totp","totp_secret":"GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ","providers":["github"]}
        ])"),
              Json::array({"oidc/github"}), [this] { return now; }) {}

  AccountServerState::Answer post(const std::string& path, const Json& body, const std::string& token = {}) {
    AccountServerState::Request request;
    request.method = "POST";
    request.path = path;
    if (!body.is_null()) request.body = body.dump();
    request.host = "127.0.0.1:4000";
    if (!token.empty()) request.authorization = "Bearer " + token;
    return state.handle(request);
  }
  static Json json(const AccountServerState::Answer& answer) { return Json::parse(answer.body); }

  std::int64_t now = 1111111111;
  AccountServerState state;
};

TEST_F(AccountServerStateTest, PasswordLoginGivesATokenThatLogoutRevokes) {
  EXPECT_EQ(post("/api/login", {{"username", "ana"}, {"password", "wrong"}}).status, 401);
  EXPECT_EQ(post("/api/login", {{"username", "nobody"}, {"password", "pw-a"}}).status, 401);
  const auto login = post("/api/login", {{"username", "ana"}, {"password", "pw-a"}, {"type", "account"}});
  ASSERT_EQ(login.status, 200);
  EXPECT_EQ(login.user, "ana");
  const std::string token = json(login)["access_token"];
  EXPECT_EQ(json(login)["user"]["display_name"], "Ana");

  const auto current = post("/api/currentUser", {{"id", "1"}}, token);
  EXPECT_EQ(current.status, 200);
  EXPECT_EQ(json(current)["name"], "ana");
  EXPECT_EQ(post("/api/logout", {}, token).status, 200);
  EXPECT_EQ(post("/api/currentUser", {}, token).status, 401);
  EXPECT_EQ(post("/api/currentUser", {}, "made-up").status, 401);
}

TEST_F(AccountServerStateTest, SecondFactorsNeedTheSecretAndTheCode) {
  struct Case {
    const char* user;
    const char* password;
    const char* tfaType;
    const char* key;  // where the code goes
    std::string right;
    std::string wrong;
  };
  const Case cases[] = {
      {"bob", "pw-b", "email_check", "verificationCode", "A1B2C3", "A1B2C4"},
      // One step of drift is accepted, two are not.
      {"cy", "pw-c", "tfa_check", "tfaCode", *totp_code(kRfcSecret, 1111111111 - 30), *totp_code(kRfcSecret, 1111111111 - 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    const auto check = post("/api/login", {{"username", c.user}, {"password", c.password}});
    ASSERT_EQ(check.status, 200);
    EXPECT_EQ(json(check)["type"], "email_check");
    EXPECT_EQ(json(check)["tfa_type"], c.tfaType);
    const std::string secret = json(check)["secret"];
    Json code{{"username", c.user}, {"type", "email_code"}, {"secret", secret}, {c.key, c.wrong}};
    EXPECT_EQ(post("/api/login", code).status, 401);
    code[c.key] = c.right;
    code["secret"] = "forged";
    EXPECT_EQ(post("/api/login", code).status, 401);
    code["secret"] = secret;
    const auto done = post("/api/login", code);
    ASSERT_EQ(done.status, 200);
    EXPECT_EQ(json(done)["type"], "access_token");
    EXPECT_EQ(post("/api/login", code).status, 401) << "a secret serves once";
  }
}

TEST_F(AccountServerStateTest, ExternalSignInIsPendingUntilItsPageIsVisited) {
  EXPECT_EQ(post("/api/external-login/start", {{"op", "gitlab"}}).status, 400);
  const auto started = post("/api/external-login/start", {{"op", "github"}});
  ASSERT_EQ(started.status, 200);
  const std::string code = json(started)["code"];
  const std::string url = json(started)["url"];
  EXPECT_EQ(url, "http://127.0.0.1:4000/external-login/sign-in?code=" + code);
  EXPECT_EQ(json(post("/api/external-login/query", {{"code", code}}))["state"], "pending");

  AccountServerState::Request visit{"GET", "/external-login/sign-in", "code=" + code, {}, {}, false, {}};
  const auto page = state.handle(visit);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.user, "cy");
  const auto done = post("/api/external-login/query", {{"code", code}});
  ASSERT_EQ(done.status, 200);
  EXPECT_EQ(json(done)["user"]["name"], "cy");
  EXPECT_EQ(post("/api/currentUser", {}, json(done)["access_token"]).status, 200);
  EXPECT_EQ(post("/api/external-login/query", {{"code", code}}).status, 404) << "a sign-in answers once";

  AccountServerState::Request options{"GET", "/api/login-options", {}, {}, {}, false, {}};
  EXPECT_EQ(state.handle(options).body, R"(["oidc/github"])");
}

}  // namespace
}  // namespace vqx::testing
