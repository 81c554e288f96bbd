#include "shell_behaviours/account_auth.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <thread>

#include "behaviours/server_address.h"
#include "config/config.h"
#include "config/local/local_config.h"
#include "log/log.h"

namespace marovane::standin {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kRequesting = "Requesting account auth";
constexpr const char* kWaiting = "Waiting account auth";
constexpr const char* kLoggingIn = "Login account auth";

std::string text(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

auto logger() { return vqx::log::get("libmarovane"); }

}  // namespace

AccountAuth& AccountAuth::instance() {
  // Never destroyed: its threads may still report after exit has begun.
  static auto* auth = new AccountAuth(Environment{
      performHttpTransfer,
      [] { return accountServerAddress(); },
      [] { return vqx::config::Config::get_id(); },
      [](const std::string& key, const std::string& value) { vqx::config::LocalConfig::set_option(key, value); },
  });
  return *auth;
}

AccountAuth::AccountAuth(Environment environment) : environment_(std::move(environment)) {}

void AccountAuth::start(const std::string& provider) {
  std::uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    generation = state_.generation + 1;
    state_ = State{};
    state_.generation = generation;
    state_.active = true;
    state_.stateMessage = kRequesting;
  }
  std::thread([this, generation, provider] { startOnThread(generation, provider); }).detach();
}

void AccountAuth::cancel() {
  std::lock_guard lock(mutex_);
  const std::uint64_t generation = state_.generation + 1;
  state_ = State{};
  state_.generation = generation;
}

void AccountAuth::forget() { cancel(); }

std::optional<Json> AccountAuth::post(const std::string& path, const Json& body, std::string* failure) {
  const std::string server = environment_.apiServer();
  if (server.empty()) {
    *failure = "No account server is set";
    return std::nullopt;
  }
  HttpTransferRequest request;
  request.url = server + path;
  request.method = "post";
  request.body = body.dump();
  request.headers = Json{{"Content-Type", "application/json"}};
  try {
    const Json reply = environment_.transfer(request);
    const Json answer = Json::parse(text(reply, "body"), nullptr, false);
    const int status = reply.value("status_code", 0);
    if (answer.is_object() && answer.contains("error") && !answer["error"].is_null()) {
      *failure = answer["error"].is_string() ? answer["error"].get<std::string>() : answer["error"].dump();
      return std::nullopt;
    }
    if (status != 200 || !answer.is_object()) {
      *failure = "The account server answered HTTP " + std::to_string(status);
      return std::nullopt;
    }
    return answer;
  } catch (const std::exception& error) {
    *failure = error.what();
    return std::nullopt;
  }
}

void AccountAuth::startOnThread(std::uint64_t generation, std::string provider) {
  std::string failure;
  const auto answer = post("/api/external-login/start", Json{{"op", provider}, {"id", environment_.deviceId()}}, &failure);
  std::lock_guard lock(mutex_);
  if (state_.generation != generation) return;
  if (!answer) {
    logger()->warn("external login with {} could not start: {}", provider, failure);
    state_.failedMessage = failure;
    return;
  }
  state_.code = text(*answer, "code");
  state_.url = text(*answer, "url");
  state_.stateMessage = kWaiting;
}

void AccountAuth::queryOnThread(std::uint64_t generation, std::string code) {
  std::string failure;
  const auto answer = post("/api/external-login/query", Json{{"code", code}}, &failure);
  bool loggedIn = false;
  {
    std::lock_guard lock(mutex_);
    if (state_.generation != generation) return;
    state_.queryRunning = false;
    if (!answer) {
      state_.failedMessage = failure;
      return;
    }
    if (text(*answer, "access_token").empty()) return;  // still pending
    state_.authBody = *answer;
    state_.stateMessage = kLoggingIn;
    loggedIn = true;
  }
  if (loggedIn) {
    // The core keeps the login itself: the UI does not store the token of an external login.
    environment_.setLocalOption("access_token", text(*answer, "access_token"));
    Json user = Json::object();
    if (const auto it = answer->find("user"); it != answer->end() && it->is_object()) {
      user = Json{{"name", text(*it, "name")},
                  {"display_name", text(*it, "display_name")},
                  {"avatar", text(*it, "avatar")},
                  {"status", it->value("status", 1)}};
    }
    environment_.setLocalOption("user_info", user.dump());
  }
}

std::string AccountAuth::result() {
  std::lock_guard lock(mutex_);
  if (!state_.active) return {};
  const bool pending = !state_.code.empty() && state_.authBody.is_null() && state_.failedMessage.empty();
  if (pending && !state_.queryRunning) {
    state_.queryRunning = true;
    std::thread([this, generation = state_.generation, code = state_.code] { queryOnThread(generation, code); }).detach();
  }
  Json state{{"state_msg", state_.stateMessage},
             {"failed_msg", state_.failedMessage},
             {"url", state_.url.empty() ? Json() : Json(state_.url)},
             {"url_launched", false},
             {"auth_body", state_.authBody}};
  return state.dump();
}

std::string loginDeviceInfo(const std::string& deviceName) {
  std::string name = deviceName;
  if (name.empty()) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) name = host;
  }
  struct utsname system {};
  std::string os = "linux";
  if (::uname(&system) == 0) os = std::string(system.sysname) + " / " + system.release;
  return Json{{"os", os}, {"type", "client"}, {"name", name}}.dump();
}

}  // namespace marovane::standin
