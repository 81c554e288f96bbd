// transport_probe against real proxies started on 127.0.0.1 for each case, reaching the
// stand-in rendezvous server through them; the proxy setting is stored with vqxcfg.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "vqx_common/testing/child_process.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;
using vqx::testing::ChildProcess;
using vqx::testing::ToolRun;

const std::string kW1 = "Falling back to portable TLS (accept invalid cert) for HTTPS proxy server.";
const std::string kW2 = "Falling back to system TLS for HTTPS proxy server.";

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class RealProxies : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = vqx::testing::make_temp_folder("proxy-home");
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{RENDEZVOUS_TEST_SERVER});
    const std::string line = server_->read_line();
    ASSERT_THAT(line, StartsWith("listening "));
    target_ = "127.0.0.1:" + line.substr(std::string("listening ").size());
  }
  void TearDown() override {
    peers_.clear();
    server_.reset();
    std::filesystem::remove_all(home_);
  }

  // Starts a proxy and waits until it accepts on `port`.
  void start(std::vector<std::string> argv, unsigned short port) {
    peers_.push_back(std::make_unique<ChildProcess>(std::move(argv)));
    ASSERT_TRUE(peers_.back()->started());
    ASSERT_TRUE(vqx::testing::wait_until_accepting(port)) << "the proxy did not start";
  }

  std::string write_file(const std::string& name, const std::string& text) {
    const std::string path = home_ + "/" + name;
    std::ofstream(path) << text;
    return path;
  }

  // tinyproxy on a free port; with credentials when `user` is given.
  unsigned short start_tinyproxy(const std::string& user = "", const std::string& password = "") {
    const unsigned short port = vqx::testing::free_loopback_port();
    std::string config = "Port " + std::to_string(port) + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Critical\n";
    if (!user.empty()) config += "BasicAuth " + user + " " + password + "\n";
    start({"/usr/bin/tinyproxy", "-d", "-c", write_file("tinyproxy.conf", config)}, port);
    return port;
  }

  // stunnel with the test root's server certificate in front of `backend`.
  unsigned short start_stunnel(unsigned short backend) {
    const unsigned short port = vqx::testing::free_loopback_port();
    const std::string fixtures = TLS_FIXTURES;
    const std::string config = "foreground = yes\npid =\n[proxy]\naccept = 127.0.0.1:" + std::to_string(port) +
                               "\nconnect = 127.0.0.1:" + std::to_string(backend) + "\ncert = " + fixtures +
                               "/server.pem\nkey = " + fixtures + "/server.key\n";
    start({"/usr/bin/stunnel4", write_file("stunnel.conf", config)}, port);
    return port;
  }

  void vqxcfg(std::vector<std::string> args) {
    args.insert(args.begin(), VQXCFG);
    ASSERT_EQ(vqx::testing::run_tool(args, {{"HOME", home_}}).exit_code, 0);
  }

  // transport_probe with this case's HOME; `trust_test_root` makes the test root a system root.
  ToolRun probe(std::vector<std::string> args, bool trust_test_root = false) {
    args.insert(args.begin(), TRANSPORT_PROBE);
    std::map<std::string, std::string> env = {{"HOME", home_}, {"SSL_CERT_FILE", ""}, {"SSL_CERT_DIR", ""}};
    if (trust_test_root) env["SSL_CERT_FILE"] = std::string(TLS_FIXTURES) + "/test_ca.pem";
    return vqx::testing::run_tool(args, env);
  }

  std::string home_;
  std::string target_;
  std::unique_ptr<ChildProcess> server_;
  std::vector<std::unique_ptr<ChildProcess>> peers_;
};

const char* kAnswer = "NatTestResponse port=[0-9]+ local=127\\.0\\.0\\.1:[0-9]+\n";

TEST_F(RealProxies, Socks5WithUserAndPassword) {
  const unsigned short port = vqx::testing::free_loopback_port();
  start({"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(port), "-u", "alice", "-P", "s3cret"}, port);
  const std::string proxy = "127.0.0.1:" + std::to_string(port);

  vqxcfg({"set-socks", proxy, "alice", "s3cret"});
  const ToolRun reached = probe({"--count", "2", target_});
  EXPECT_EQ(reached.exit_code, 0) << reached.out << reached.err;
  EXPECT_THAT(reached.out, MatchesRegex(std::string(kAnswer) + kAnswer));
  EXPECT_THAT(reached.err, ::testing::Not(HasSubstr("s3cret")));

  // The credentials may also stand in the URL.
  vqxcfg({"set-socks", "socks5://alice:s3cret@" + proxy});
  EXPECT_THAT(probe({target_}).out, MatchesRegex(kAnswer));

  vqxcfg({"set-socks", proxy, "alice", "wrong"});
  const ToolRun refused = probe({target_});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.out, StartsWith("error: Password auth failure, code: "));

  vqxcfg({"set-socks", proxy, "alice", "s3cret"});
  EXPECT_EQ(probe({"no-port"}).out, "error: Target parse error: Target address is invalid: invalid address format\n");
}

TEST_F(RealProxies, HttpConnectWithBasicAuth) {
  const unsigned short port = start_tinyproxy("alice", "s3cret");
  const std::string proxy = "http://127.0.0.1:" + std::to_string(port);

  vqxcfg({"set-socks", proxy, "alice", "s3cret"});
  const ToolRun reached = probe({"--count", "2", target_});
  EXPECT_EQ(reached.exit_code, 0) << reached.out << reached.err;
  EXPECT_THAT(reached.out, MatchesRegex(std::string(kAnswer) + kAnswer));

  // Without credentials tinyproxy asks for them; wrong ones it refuses as unauthorised.
  vqxcfg({"set-socks", proxy});
  const ToolRun missing = probe({target_});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "error: The HTTP code is not equal 200: 407\n");
  vqxcfg({"set-socks", proxy, "alice", "wrong"});
  EXPECT_EQ(probe({target_}).out, "error: The HTTP code is not equal 200: 401\n");
}

class HttpsProxy : public RealProxies {
 protected:
  void SetUp() override {
    RealProxies::SetUp();
    if (HasFatalFailure()) return;
    const unsigned short port = start_stunnel(start_tinyproxy("alice", "s3cret"));
    proxy_ = "https://127.0.0.1:" + std::to_string(port);
  }
  std::string proxy_;
};

TEST_F(HttpsProxy, TrustedItConnects) {
  vqxcfg({"set-socks", proxy_, "alice", "s3cret"});
  const ToolRun reached = probe({"--count", "2", target_}, /*trust_test_root=*/true);
  EXPECT_EQ(reached.exit_code, 0) << reached.out << reached.err;
  EXPECT_THAT(reached.out, MatchesRegex(std::string(kAnswer) + kAnswer));
  EXPECT_THAT(reached.err, ::testing::Not(HasSubstr("Falling back")));
}

TEST_F(HttpsProxy, UntrustedWithTheInsecureFallbackAcceptsOnceAndRemembers) {
  vqxcfg({"set-socks", proxy_, "alice", "s3cret"});
  vqxcfg({"set-option", "allow-insecure-tls-fallback", "Y"});
  const ToolRun reached = probe({"--count", "2", target_});
  EXPECT_EQ(reached.exit_code, 0) << reached.out << reached.err;
  EXPECT_THAT(reached.out, MatchesRegex(std::string(kAnswer) + kAnswer));
  EXPECT_EQ(count_of(reached.err, kW1), 1u) << reached.err;
  EXPECT_EQ(count_of(reached.err, kW2), 0u) << reached.err;
}

TEST_F(HttpsProxy, UntrustedWithoutTheFallbackFailsInSystemTls) {
  vqxcfg({"set-socks", proxy_, "alice", "s3cret"});
  const ToolRun refused = probe({target_});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.out, StartsWith("error: The system TLS error: "));
  EXPECT_EQ(count_of(refused.err, kW2), 1u) << refused.err;
  EXPECT_EQ(count_of(refused.err, kW1), 0u) << refused.err;
}

TEST_F(HttpsProxy, ARefusalIsNoReasonToAcceptInvalidCertificates) {
  // A 407 over a verified session: no retry that accepts invalid certificates, and nothing
  // remembered, so the second connect goes the same way.
  vqxcfg({"set-socks", proxy_});
  vqxcfg({"set-option", "allow-insecure-tls-fallback", "Y"});
  const ToolRun refused = probe({"--count", "2", target_}, /*trust_test_root=*/true);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, "error: The HTTP code is not equal 200: 407\n");
  EXPECT_EQ(count_of(refused.err, kW1), 0u) << refused.err;
  EXPECT_EQ(count_of(refused.err, kW2), 1u) << refused.err;
}

}  // namespace
