#include "vqx_common/testing/account_server_state.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <stdexcept>

#include "password_security/totp.h"

namespace vqx::testing {

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kTotpStep = 30;
constexpr const char* kWrongLogin = "Wrong user name or password";
constexpr const char* kWrongCode = "Wrong verification code";

std::string text(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool same_text(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::vector<std::uint8_t>> decode_base32(const std::string& text) {
  return vqx::password_security::decode_base32(text);
}

AccountServerState::Answer json_answer(int status, const Json& body, std::string user = {}) {
  return {status, "application/json", body.dump(), std::move(user)};
}

AccountServerState::Answer refused(int status, const std::string& error, std::string user = {}) {
  return json_answer(status, Json{{"error", error}}, std::move(user));
}

}  // namespace

std::string query_value(const std::string& query, const std::string& key) {
  std::size_t start = 0;
  while (start <= query.size()) {
    const std::size_t end = std::min(query.find('&', start), query.size());
    const std::string pair = query.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos && pair.substr(0, equals) == key) return pair.substr(equals + 1);
    start = end + 1;
  }
  return {};
}

std::optional<std::vector<TestAccount>> parse_test_accounts(const std::string& content, std::string* error) {
  const Json list = Json::parse(content, nullptr, false);
  if (!list.is_array()) {
    if (error != nullptr) *error = "the users file is no JSON list";
    return std::nullopt;
  }
  std::vector<TestAccount> accounts;
  for (const Json& entry : list) {
    if (!entry.is_object() || text(entry, "name").empty()) {
      if (error != nullptr) *error = "every user needs a \"name\"";
      return std::nullopt;
    }
    TestAccount account{text(entry, "name"),       text(entry, "password"), text(entry, "display_name"),
                        text(entry, "email"),      text(entry, "tfa"),      text(entry, "email_code"),
                        text(entry, "totp_secret"), {}};
    if (const auto providers = entry.find("providers"); providers != entry.end() && providers->is_array()) {
      for (const Json& provider : *providers) {
        if (provider.is_string()) account.providers.push_back(provider.get<std::string>());
      }
    }
    if (account.tfa == "totp" && !decode_base32(account.totp_secret)) {
      if (error != nullptr) *error = "the TOTP secret of " + account.name + " is no base32";
      return std::nullopt;
    }
    accounts.push_back(std::move(account));
  }
  return accounts;
}

std::optional<std::string> totp_code(const std::string& base32_secret, std::int64_t unix_seconds) {
  const auto key = decode_base32(base32_secret);
  if (!key) return std::nullopt;
  return vqx::password_security::totp_code(*key, unix_seconds);
}

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) throw std::runtime_error("no random bytes");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : random) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

AccountServerState::AccountServerState(std::vector<TestAccount> accounts, Json login_options,
                                       std::function<std::int64_t()> now_seconds)
    : accounts_(std::move(accounts)), login_options_(std::move(login_options)), now_seconds_(std::move(now_seconds)) {}

const TestAccount* AccountServerState::account(const std::string& name) const {
  for (const TestAccount& candidate : accounts_) {
    if (candidate.name == name) return &candidate;
  }
  return nullptr;
}

const TestAccount* AccountServerState::account_for_token(const std::string& authorization) const {
  constexpr std::string_view kBearer = "Bearer ";
  if (!authorization.starts_with(kBearer)) return nullptr;
  const auto found = tokens_.find(authorization.substr(kBearer.size()));
  return found == tokens_.end() ? nullptr : account(found->second);
}

Json AccountServerState::user_json(const TestAccount& account) const {
  return Json{{"name", account.name},
              {"display_name", account.display_name},
              {"email", account.email},
              {"note", nullptr},
              {"status", 1},
              {"is_admin", false}};
}

AccountServerState::Answer AccountServerState::logged_in(const TestAccount& account) {
  const std::string token = random_hex(32);
  tokens_[token] = account.name;
  return json_answer(200, Json{{"access_token", token}, {"type", "access_token"}, {"user", user_json(account)}},
                     account.name);
}

AccountServerState::Answer AccountServerState::login(const Json& body) {
  const std::string name = text(body, "username");
  const TestAccount* found = account(name);
  if (found == nullptr || !same_text(found->password, text(body, "password"))) return refused(401, kWrongLogin, name);
  if (found->tfa != "email" && found->tfa != "totp") return logged_in(*found);
  // A second factor: the code login that follows brings this secret back.
  const std::string secret = random_hex(16);
  std::erase_if(challenges_, [&](const Challenge& c) { return c.user == found->name; });
  challenges_.push_back({found->name, secret});
  return json_answer(200,
                     Json{{"type", "email_check"},
                          {"tfa_type", found->tfa == "totp" ? "tfa_check" : "email_check"},
                          {"secret", secret},
                          {"user", user_json(*found)}},
                     found->name);
}

bool AccountServerState::code_matches(const TestAccount& account, const Json& body) const {
  if (account.tfa == "email") return !account.email_code.empty() && same_text(account.email_code, text(body, "verificationCode"));
  std::string code = text(body, "tfaCode");
  if (code.empty()) code = text(body, "verificationCode");
  // One step of drift either way.
  for (const std::int64_t step : {-kTotpStep, std::int64_t{0}, kTotpStep}) {
    const auto expected = totp_code(account.totp_secret, now_seconds_() + step);
    if (expected && same_text(*expected, code)) return true;
  }
  return false;
}

AccountServerState::Answer AccountServerState::code_login(const Json& body) {
  const std::string name = text(body, "username");
  const std::string secret = text(body, "secret");
  const auto challenge = std::find_if(challenges_.begin(), challenges_.end(), [&](const Challenge& c) {
    return c.user == name && same_text(c.secret, secret);
  });
  if (challenge == challenges_.end()) return refused(401, "The verification has expired, log in again", name);
  const TestAccount* found = account(name);
  if (found == nullptr || !code_matches(*found, body)) return refused(401, kWrongCode, name);
  challenges_.erase(challenge);
  return logged_in(*found);
}

AccountServerState::Answer AccountServerState::start_external(const Request& request, const Json& body) {
  const std::string provider = text(body, "op");
  for (const TestAccount& candidate : accounts_) {
    if (std::find(candidate.providers.begin(), candidate.providers.end(), provider) == candidate.providers.end()) {
      continue;
    }
    const std::string code = random_hex(16);
    sign_ins_[code] = ExternalSignIn{provider, {}};
    const std::string base = (request.tls ? "https://" : "http://") + request.host;
    return json_answer(200, Json{{"code", code}, {"url", base + "/external-login/sign-in?code=" + code}});
  }
  return refused(400, "No account signs in with " + provider);
}

AccountServerState::Answer AccountServerState::visit_external(const Request& request) {
  const auto found = sign_ins_.find(query_value(request.query, "code"));
  if (found == sign_ins_.end()) return {404, "text/plain", "Unknown sign-in\n", {}};
  for (const TestAccount& candidate : accounts_) {
    const auto& providers = candidate.providers;
    if (std::find(providers.begin(), providers.end(), found->second.provider) != providers.end()) {
      found->second.user = candidate.name;
      return {200, "text/plain", "Signed in as " + candidate.name + ". This page can be closed.\n", candidate.name};
    }
  }
  return {404, "text/plain", "Unknown sign-in\n", {}};
}

AccountServerState::Answer AccountServerState::query_external(const Json& body) {
  const auto found = sign_ins_.find(text(body, "code"));
  if (found == sign_ins_.end()) return refused(404, "Unknown sign-in");
  if (found->second.user.empty()) return json_answer(200, Json{{"state", "pending"}});
  const TestAccount* signed_in = account(found->second.user);
  sign_ins_.erase(found);
  if (signed_in == nullptr) return refused(404, "Unknown sign-in");
  return logged_in(*signed_in);
}

std::optional<std::string> AccountServerState::user_for_token(const std::string& authorization) const {
  const TestAccount* found = account_for_token(authorization);
  if (found == nullptr) return std::nullopt;
  return found->name;
}

AccountServerState::Answer AccountServerState::handle(const Request& request) {
  const bool post = request.method == "POST";
  const Json body = post && !request.body.empty() ? Json::parse(request.body, nullptr, false) : Json::object();
  if (post && !body.is_object()) return refused(400, "The request body is no JSON object");
  if (request.method == "GET" && request.path == "/api/login-options") return json_answer(200, login_options_);
  if (request.method == "GET" && request.path == "/external-login/sign-in") return visit_external(request);
  if (!post) return refused(405, "Method not allowed");
  if (request.path == "/api/login") return text(body, "type") == "email_code" ? code_login(body) : login(body);
  if (request.path == "/api/external-login/start") return start_external(request, body);
  if (request.path == "/api/external-login/query") return query_external(body);
  if (request.path == "/api/currentUser" || request.path == "/api/logout") {
    const TestAccount* found = account_for_token(request.authorization);
    if (found == nullptr) return refused(401, "Invalid token");
    if (request.path == "/api/logout") {
      tokens_.erase(request.authorization.substr(std::string_view("Bearer ").size()));
      return json_answer(200, Json::object(), found->name);
    }
    return json_answer(200, user_json(*found), found->name);
  }
  return refused(404, "Not found");
}

}  // namespace vqx::testing
