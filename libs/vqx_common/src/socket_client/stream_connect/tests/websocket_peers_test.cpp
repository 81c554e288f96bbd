// transport_probe against the stand-in rendezvous server speaking WebSocket (plain or TLS) on
// 127.0.0.1, directly, by the endpoint URL of a plain target, and through microsocks; the
// configuration is stored with vqxcfg.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "vqx_common/testing/child_process.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;
using vqx::testing::ChildProcess;
using vqx::testing::ToolRun;

const std::string kFixtures = TLS_FIXTURES;
const std::string kW1 = "WebSocket connection with portable TLS failed, try accept invalid certs: ";
const std::string kLocalAnswer = "NatTestResponse port=[0-9]+ local=127\\.0\\.0\\.1:[0-9]+\n";

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class WebSocketPeers : public ::testing::Test {
 protected:
  void SetUp() override { home_ = vqx::testing::make_temp_folder("websocket-home"); }
  void TearDown() override {
    peers_.clear();
    std::filesystem::remove_all(home_);
  }

  // Starts the stand-in server with `args` and returns its port.
  unsigned short start_server(std::vector<std::string> args) {
    args.insert(args.begin(), RENDEZVOUS_TEST_SERVER);
    peers_.push_back(std::make_unique<ChildProcess>(std::move(args)));
    const std::string line = peers_.back()->read_line();
    EXPECT_THAT(line, StartsWith("listening "));
    return static_cast<unsigned short>(std::stoul(line.substr(std::string("listening ").size())));
  }
  unsigned short start_wss_server(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--wss", kFixtures + "/server.pem", kFixtures + "/server.key"};
    args.insert(args.end(), more.begin(), more.end());
    return start_server(args);
  }

  void vqxcfg(std::vector<std::string> args) {
    args.insert(args.begin(), VQXCFG);
    ASSERT_EQ(vqx::testing::run_tool(args, {{"HOME", home_}}).exit_code, 0);
  }

  // transport_probe with this case's HOME and no system root that knows the test server.
  ToolRun probe(std::vector<std::string> args) {
    args.insert(args.begin(), TRANSPORT_PROBE);
    return vqx::testing::run_tool(args, {{"HOME", home_}, {"SSL_CERT_FILE", ""}, {"SSL_CERT_DIR", ""}});
  }

  std::string home_;
  std::vector<std::unique_ptr<ChildProcess>> peers_;
};

TEST_F(WebSocketPeers, PlainWebSocketDirectByEndpointAndThroughSocks5) {
  const unsigned short port = start_server({"--ws"});
  const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/ws/id";
  const ToolRun direct = probe({"--count", "2", url});
  EXPECT_EQ(direct.exit_code, 0) << direct.out << direct.err;
  EXPECT_THAT(direct.out, MatchesRegex(kLocalAnswer + kLocalAnswer));

  // The plain target two below the WebSocket port reaches the same server once allowed.
  const std::string plain_target = "127.0.0.1:" + std::to_string(port - 2);
  vqxcfg({"set-option", "allow-websocket", "Y"});
  const ToolRun by_endpoint = probe({plain_target});
  EXPECT_EQ(by_endpoint.exit_code, 0) << by_endpoint.out << by_endpoint.err;
  EXPECT_THAT(by_endpoint.out, MatchesRegex(kLocalAnswer));

  // Through a proxy the stream has no local address of its own.
  const unsigned short socks = vqx::testing::free_loopback_port();
  peers_.push_back(std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(socks)}));
  ASSERT_TRUE(vqx::testing::wait_until_accepting(socks));
  vqxcfg({"set-socks", "127.0.0.1:" + std::to_string(socks)});
  const ToolRun proxied = probe({url});
  EXPECT_EQ(proxied.exit_code, 0) << proxied.out << proxied.err;
  EXPECT_THAT(proxied.out, MatchesRegex("NatTestResponse port=[0-9]+ local=none\n"));
}

TEST_F(WebSocketPeers, UntrustedCertificateWithTheInsecureFallback) {
  const std::string url = "wss://localhost:" + std::to_string(start_wss_server()) + "/ws/id";
  vqxcfg({"set-option", "allow-insecure-tls-fallback", "Y"});
  const ToolRun reached = probe({"--count", "2", url});
  EXPECT_EQ(reached.exit_code, 0) << reached.out << reached.err;
  EXPECT_THAT(reached.out, MatchesRegex(kLocalAnswer + kLocalAnswer));
  EXPECT_EQ(count_of(reached.err, kW1 + url), 1u) << reached.err;
}

TEST_F(WebSocketPeers, UntrustedCertificateWithoutTheFallback) {
  const std::string url = "wss://localhost:" + std::to_string(start_wss_server()) + "/ws/id";
  const ToolRun refused = probe({url});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.out, StartsWith("error: WebSocket error: "));
  EXPECT_THAT(refused.err, HasSubstr("WebSocket connection failed with tls_type SystemTls: " + url));
  EXPECT_EQ(count_of(refused.err, kW1), 0u) << refused.err;
}

TEST_F(WebSocketPeers, SecureWebSocketThroughSocks5AndHttpConnect) {
  const std::string url = "wss://localhost:" + std::to_string(start_wss_server()) + "/ws/id";
  vqxcfg({"set-option", "allow-insecure-tls-fallback", "Y"});
  const unsigned short socks = vqx::testing::free_loopback_port();
  peers_.push_back(std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(socks)}));
  ASSERT_TRUE(vqx::testing::wait_until_accepting(socks));
  vqxcfg({"set-socks", "socks5://127.0.0.1:" + std::to_string(socks)});
  const ToolRun via_socks = probe({"--count", "2", url});
  EXPECT_EQ(via_socks.exit_code, 0) << via_socks.out << via_socks.err;
  EXPECT_THAT(via_socks.out, MatchesRegex("(NatTestResponse port=[0-9]+ local=none\n){2}"));

  const unsigned short http = vqx::testing::free_loopback_port();
  const std::string config_path = home_ + "/tinyproxy.conf";
  std::ofstream(config_path) << "Port " << http << "\nListen 127.0.0.1\nTimeout 30\nLogLevel Critical\n";
  peers_.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/tinyproxy", "-d", "-c", config_path}));
  ASSERT_TRUE(vqx::testing::wait_until_accepting(http));
  vqxcfg({"set-socks", "http://127.0.0.1:" + std::to_string(http)});
  const ToolRun via_http = probe({url});
  EXPECT_EQ(via_http.exit_code, 0) << via_http.out << via_http.err;
  EXPECT_THAT(via_http.out, MatchesRegex("NatTestResponse port=[0-9]+ local=none\n"));
}

TEST_F(WebSocketPeers, UpgradeAnsweredWithAnotherStatus) {
  const unsigned short moved = start_server({"--ws", "--http-status", "301"});
  const ToolRun redirected = probe({"ws://127.0.0.1:" + std::to_string(moved) + "/ws/id"});
  EXPECT_EQ(redirected.exit_code, 1);
  EXPECT_THAT(redirected.out, MatchesRegex("error: WebSocket connection failed \\(.*301.*\\)\\. The server may not "
                                           "support WebSocket\\.\n"));
  const unsigned short missing = start_server({"--ws", "--http-status", "404"});
  const ToolRun not_found = probe({"ws://127.0.0.1:" + std::to_string(missing) + "/ws/id"});
  EXPECT_EQ(not_found.exit_code, 1);
  EXPECT_THAT(not_found.out, StartsWith("error: WebSocket error: "));
}

}  // namespace
