// The switch-grant registration as the user's server (ipc_serve) runs it on a SwitchSidesRequest,
// against real peers on loopback: the stand-in account servers and the stand-in rendezvous
// server, which signs its key exchange and forwards the request it carries.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "service/tests/ipc_serve_fixture.h"

namespace marovane::service {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

constexpr auto kPatience = std::chrono::seconds(20);

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class AccountRequestsTest : public IpcServeTest {
 protected:
  // vqxcfg on the configuration ipc_serve reads (root's home under the test root).
  std::string vqxcfg(std::vector<std::string> args) {
    args.insert(args.begin(), VQXCFG_BINARY);
    auto run = vqx::testing::run_tool(args, {{"HOME", (root_ / "var/root").string()}});
    EXPECT_EQ(run.exit_code, 0) << ::testing::PrintToString(args);
    while (!run.out.empty() && run.out.back() == '\n') run.out.pop_back();
    return run.out;
  }

  // A peer program and the value after `prefix` on its first line.
  std::string start_peer(std::vector<std::string> args, const std::string& prefix) {
    peers_.push_back(std::make_unique<vqx::testing::ChildProcess>(args));
    const std::string line = peers_.back()->read_line();
    EXPECT_THAT(line, StartsWith(prefix));
    return line.substr(std::min(line.size(), prefix.size()));
  }
  // An account server answering "/api/switch-grant" as `mode` says; its port.
  std::string start_account_server(const std::string& mode, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {ACCOUNT_TEST_SERVER, "--switch-grant", mode};
    args.insert(args.end(), more.begin(), more.end());
    return start_peer(args, "listening ");
  }

  std::string wait_for_log(const std::string& part) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    do {
      text = log();
    } while (text.find(part) == std::string::npos && std::chrono::steady_clock::now() < until);
    return text;
  }

  // Asks for a switch and returns the UUID the answer carries.
  std::string request_switch() {
    const std::string reply = send(R"({"t":"SwitchSidesRequest","c":"peer-1"})");
    EXPECT_THAT(reply, StartsWith(R"({"t":"SwitchSidesRequest","c":")"));
    return reply.size() > 36 + 32 ? reply.substr(32, 36) : reply;
  }

  std::vector<std::unique_ptr<vqx::testing::ChildProcess>> peers_;
};

TEST_F(AccountRequestsTest, ARejectedTimestampIsRetriedOnceWithTheServersTime) {
  const std::string device_key = vqxcfg({"public-key"});
  const std::string id = vqxcfg({"id"});
  const auto records = root_ / "records";
  std::filesystem::create_directories(records);
  const std::string port = start_account_server("reject-time", {"--device-key", device_key, "--record", records.string()});
  vqxcfg({"set-option", "api-server", "http://127.0.0.1:" + port});
  vqxcfg({"set-option", "custom-rendezvous-server", "127.0.0.1:1"});  // a fallback would be refused
  auto server = start();
  const std::string uuid = request_switch();

  const std::string text = wait_for_log("Failed to register switch grant after retrying with server time");
  EXPECT_EQ(count_of(text, "Switch grant timestamp rejected, retrying with server time"), 1u);
  auto& account = *peers_.back();
  const std::regex line("POST /api/switch-grant 200 id=" + id + " timestamp=([0-9]+) signature=valid");
  std::smatch match;
  const std::string first = account.read_line();
  ASSERT_TRUE(std::regex_match(first, match, line)) << first;
  EXPECT_NE(match[1], "1700000000");
  const std::string second = account.read_line();
  ASSERT_TRUE(std::regex_match(second, match, line)) << second;
  EXPECT_EQ(match[1], "1700000000");

  // The bodies as sent: compact, the members in sorted order, no UUID, one verifier.
  std::vector<nlohmann::ordered_json> bodies;
  for (const char* name : {"01", "02"}) {
    const std::string body = read_file(records / name);
    EXPECT_EQ(body.find(uuid), std::string::npos);
    bodies.push_back(nlohmann::ordered_json::parse(body));
    EXPECT_EQ(bodies.back().dump(), body);
    std::vector<std::string> keys;
    for (const auto& item : bodies.back().items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "signature", "switch_code_verifier", "timestamp"}));
  }
  EXPECT_EQ(bodies[1]["timestamp"], "1700000000");
  EXPECT_EQ(bodies[1]["switch_code_verifier"], bodies[0]["switch_code_verifier"]);
  EXPECT_FALSE(std::filesystem::exists(records / "03"));
}

TEST_F(AccountRequestsTest, A5xxFallsBackThroughTheRendezvousServerToTheAccountServer) {
  const std::string device_key = vqxcfg({"public-key"});
  const std::string unavailable = start_account_server("503");
  const std::string accepting = start_account_server("accept", {"--device-key", device_key});
  auto& accepting_server = *peers_.back();
  const std::string key = start_peer({RENDEZVOUS_TEST_SERVER, "--sign-key-file", (root_ / "rs.key").string(),
                                      "--signed-params", "--forward", "http://127.0.0.1:" + accepting},
                                     "key ");
  auto& rendezvous = *peers_.back();
  const std::string rendezvous_port = rendezvous.read_line().substr(std::string("listening ").size());
  vqxcfg({"set-option", "api-server", "http://127.0.0.1:" + unavailable});
  vqxcfg({"set-option", "custom-rendezvous-server", "127.0.0.1:" + rendezvous_port});
  vqxcfg({"set-option", "key", key});
  auto server = start();
  request_switch();

  EXPECT_EQ(rendezvous.read_line(), "HttpProxyRequest POST /api/switch-grant");
  EXPECT_THAT(accepting_server.read_line(), MatchesRegex("POST /api/switch-grant 200 id=[0-9]+ timestamp=[0-9]+ "
                                                         "signature=valid"));
  // The daemon hangs up once it has the answer, and only then reads it.
  EXPECT_EQ(rendezvous.read_line(), "closed");
  const std::string text = wait_for_log("trying TCP proxy fallback");
  EXPECT_EQ(count_of(text, "HTTP POST to http://127.0.0.1:" + unavailable +
                               "/api/switch-grant failed or 5xx (result: Ok(503)), trying TCP proxy fallback"),
            1u);
  EXPECT_EQ(send(R"({"t":"NatType","c":null})"), R"({"t":"NatType","c":0})");
  EXPECT_THAT(log(), Not(HasSubstr("Failed to register switch grant")));
}

TEST_F(AccountRequestsTest, A4xxIsTheAnswerWithoutAFallback) {
  const std::string port = start_account_server("accept");
  // No such path on that server: it answers 404.
  vqxcfg({"set-option", "api-server", "http://127.0.0.1:" + port + "/elsewhere"});
  vqxcfg({"set-option", "custom-rendezvous-server", "127.0.0.1:1"});
  auto server = start();
  request_switch();
  const std::string text = wait_for_log("Failed to register switch grant: ");
  EXPECT_THAT(text, HasSubstr("Failed to register switch grant: missing accepted response"));
  EXPECT_THAT(text, Not(HasSubstr("trying TCP proxy fallback")));
  EXPECT_THAT(peers_.back()->read_line(), StartsWith("POST /elsewhere/api/switch-grant 404"));
}

}  // namespace
}  // namespace marovane::service
