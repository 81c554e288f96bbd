#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vqx::testing {

// One account of the test account server, as its users file gives it.
struct TestAccount {
  std::string name;
  std::string password;
  std::string display_name;
  std::string email;
  std::string tfa;  // "", "email" or "totp"
  std::string email_code;
  std::string totp_secret;  // base32
  std::vector<std::string> providers;  // the external providers it signs in with
};

// Reads a users file's content: a JSON list of {"name", "password", "display_name", "email",
// "tfa", "email_code", "totp_secret", "providers"}; none with the reason in `error`.
std::optional<std::vector<TestAccount>> parse_test_accounts(const std::string& text, std::string* error = nullptr);

// The code an authenticator shows for a base32 secret at a time (RFC 6238: HMAC-SHA1, 30 s
// steps, 6 digits); none for a secret that is no base32.
std::optional<std::string> totp_code(const std::string& base32_secret, std::int64_t unix_seconds);

// What the test account server knows and answers, without any network: accounts, the tokens it
// gave out, the second-factor checks it is waiting for and the external sign-ins it runs. Used
// on one thread.
class AccountServerState {
 public:
  struct Request {
    std::string method;  // "GET", "POST"
    std::string path;    // without the query
    std::string query;   // after "?", undecoded
    std::string authorization;
    std::string host;    // the Host header, for the sign-in addresses it hands out
    bool tls = false;
    std::string body;
  };
  struct Answer {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    std::string user;  // the account the request was for, for the request's log line
  };

  AccountServerState(std::vector<TestAccount> accounts, nlohmann::json login_options,
                     std::function<std::int64_t()> now_seconds);

  Answer handle(const Request& request);
  // The account a "Bearer" authorization's token was given to; none for any other.
  std::optional<std::string> user_for_token(const std::string& authorization) const;

 private:
  struct Challenge {
    std::string user;
    std::string secret;
  };
  struct ExternalSignIn {
    std::string provider;
    std::string user;  // set once the provider's page was visited
  };

  const TestAccount* account(const std::string& name) const;
  const TestAccount* account_for_token(const std::string& authorization) const;
  nlohmann::json user_json(const TestAccount& account) const;
  Answer logged_in(const TestAccount& account);
  Answer login(const nlohmann::json& body);
  Answer code_login(const nlohmann::json& body);
  Answer start_external(const Request& request, const nlohmann::json& body);
  Answer visit_external(const Request& request);
  Answer query_external(const nlohmann::json& body);
  bool code_matches(const TestAccount& account, const nlohmann::json& body) const;

  std::vector<TestAccount> accounts_;
  nlohmann::json login_options_;
  std::function<std::int64_t()> now_seconds_;
  std::map<std::string, std::string> tokens_;  // token -> account name
  std::vector<Challenge> challenges_;
  std::map<std::string, ExternalSignIn> sign_ins_;  // code -> sign-in
};

// The value of a key in an undecoded query ("a=1&b=2"); "" when it has none.
std::string query_value(const std::string& query, const std::string& key);

// Random bytes as lower-case hex.
std::string random_hex(std::size_t bytes);

}  // namespace vqx::testing
