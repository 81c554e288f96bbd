// The daemon's self-tests driven through the user's server (ipc_serve) as its IPC requests
// start them, against real peers on loopback: the stand-in rendezvous server's NAT-test pair,
// coturn as the STUN server on [::1], and the probe child (ipc_serve itself).
#include <sys/stat.h>

#include <chrono>
#include <regex>

#include <boost/asio/ip/udp.hpp>

#include "common/public_ipv6.h"
#include "service/tests/ipc_serve_fixture.h"

namespace marovane::service {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr auto kPatience = std::chrono::seconds(20);

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A UDP port on [::1] that nothing uses at the moment of the call.
unsigned short free_ipv6_udp_port() {
  boost::asio::io_context io;
  boost::asio::ip::udp::socket socket(io, {boost::asio::ip::make_address("::1"), 0});
  return socket.local_endpoint().port();
}

class SelfTestsTest : public IpcServeTest {
 protected:
  // The stand-in rendezvous server with `args`; its first port.
  unsigned short start_rendezvous(std::vector<std::string> args) {
    args.insert(args.begin(), RENDEZVOUS_TEST_SERVER);
    peers_.push_back(std::make_unique<vqx::testing::ChildProcess>(args));
    const std::string line = peers_.back()->read_line();
    EXPECT_THAT(line, ::testing::StartsWith("listening "));
    return static_cast<unsigned short>(std::stoul(line.substr(std::string("listening ").size())));
  }

  // coturn answering STUN on [::1]; its "[::1]:PORT" once it answers.
  std::string start_coturn() {
    const unsigned short port = free_ipv6_udp_port();
    const std::string pid_file = (root_ / "turnserver.pid").string();
    peers_.push_back(std::make_unique<vqx::testing::ChildProcess>(std::vector<std::string>{
        "/usr/bin/turnserver", "--stun-only", "-n", "--no-cli", "--no-tls", "--no-dtls", "-L", "::1",
        "--listening-port", std::to_string(port), "--pidfile", pid_file, "--log-file", "stdout"}));
    const std::string address = "[::1]:" + std::to_string(port);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      boost::asio::io_context io;
      bool answered = false;
      boost::asio::co_spawn(
          io, [&]() -> boost::asio::awaitable<void> { answered = (co_await common::query_stun_ipv6(address)).ok(); },
          boost::asio::detached);
      io.run();
      if (answered) break;
    }
    return address;
  }

  // Asks `request` until the reply satisfies `done` or the patience runs out; the last reply.
  std::string ask_until(const std::string& request, const std::function<bool(const std::string&)>& done) {
    std::string reply;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    do {
      reply = first_reply({request});
    } while (!done(reply) && std::chrono::steady_clock::now() < until);
    return reply;
  }
  std::string wait_for_log(const std::string& part, std::size_t times = 1) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    do {
      text = log();
    } while (count_of(text, part) < times && std::chrono::steady_clock::now() < until);
    return text;
  }

  std::string nat_type_reply(int type) {
    return ask_until(R"({"t":"NatType","c":null})", [type](const std::string& reply) {
      return reply == R"({"t":"NatType","c":)" + std::to_string(type) + "}";
    });
  }

  void write_config2(const std::string& toml) {
    const auto folder = root_ / "var/root/Library/Preferences/com.tolbryn.Marovane";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Marovane2.toml") << toml;
  }
  std::string read_config2() const {
    std::ifstream in(root_ / "var/root/Library/Preferences/com.tolbryn.Marovane/Marovane2.toml");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::vector<std::unique_ptr<vqx::testing::ChildProcess>> peers_;
};

TEST_F(SelfTestsTest, NatTypeAndPublicIpv6WhenTheConnectionModeChanges) {
  const unsigned short nat_pair = start_rendezvous({"--nat-pair"});
  const std::string stun = start_coturn();
  const std::string proxy = R"({"t":"Socks","c":{"proxy":"127.0.0.1:1","username":"","password":""}})";
  const std::string no_proxy = R"({"t":"Socks","c":{"proxy":"","username":"","password":""}})";
  auto server = start({"--stun", stun});
  EXPECT_EQ(send(R"({"t":"Options","c":{"custom-rendezvous-server":"127.0.0.1:)" + std::to_string(nat_pair) + "\"}}"),
            R"({"t":"Options","c":null})");
  // A proxy stored: without a direct connection the type is SYMMETRIC, and nothing is measured.
  tell(proxy);
  EXPECT_EQ(nat_type_reply(2), R"({"t":"NatType","c":2})");
  // The proxy removed: the test runs against the pair of ports.
  tell(no_proxy);
  EXPECT_EQ(nat_type_reply(1), R"({"t":"NatType","c":1})");
  const std::string text = wait_for_log("Tested nat type: ASYMMETRIC in ");
  EXPECT_THAT(text, HasSubstr("Tested nat type: ASYMMETRIC in "));
  EXPECT_THAT(send(R"({"t":"Options","c":null})"), HasSubstr(R"("local-ip-addr":"127.0.0.1")"));
  EXPECT_EQ(count_of(text, "Testing nat ..."), 1u);

  // Both starts probed for a public IPv6 address; the second, within 60 s, was skipped.
  EXPECT_EQ(count_of(wait_for_log("Found public IPv6 address via STUN server"),
                     "Found public IPv6 address via STUN server " + stun + ": [::1]:0"),
            1u);

  // The proxy back: SYMMETRIC without a connection to the pair.
  tell(proxy);
  EXPECT_EQ(nat_type_reply(2), R"({"t":"NatType","c":2})");
  EXPECT_EQ(count_of(log(), "Testing nat ..."), 1u);
  (void)server;
}

TEST_F(SelfTestsTest, NatTypeFromScriptedAnswers) {
  const unsigned short nat_pair = start_rendezvous({"--nat-pair", "--answer-ports", "40001,40002"});
  auto server = start({"--stun", "[::1]:" + std::to_string(free_ipv6_udp_port())});
  send(R"({"t":"Options","c":{"custom-rendezvous-server":"127.0.0.1:)" + std::to_string(nat_pair) + "\"}}");
  tell(R"({"t":"Socks","c":{"proxy":"127.0.0.1:1","username":"","password":""}})");
  tell(R"({"t":"Socks","c":{"proxy":"","username":"","password":""}})");
  EXPECT_THAT(wait_for_log("Tested nat type: "), HasSubstr("Tested nat type: SYMMETRIC in "));
  EXPECT_EQ(nat_type_reply(2), R"({"t":"NatType","c":2})");
  EXPECT_EQ(peers_[0]->read_line().substr(0, 11), "nat test on");
  (void)server;
}

TEST_F(SelfTestsTest, TheFastestRendezvousServerIsStored) {
  const unsigned short answering = start_rendezvous({});
  const std::string closed = "127.0.0.1:" + std::to_string(vqx::testing::free_loopback_port());
  const std::string open = "127.0.0.1:" + std::to_string(answering);
  write_config2("serial = 4\n\n[options]\nrendezvous-servers = '" + closed + "," + open + "'\n");
  {
    auto server = start();
    const std::string request = R"({"t":"Config","c":["rendezvous_server",null]})";
    EXPECT_EQ(send(request), R"({"t":"Config","c":["rendezvous_server",")" + closed + "," + closed + "," + open + "\"]}");
    tell(R"({"t":"TestRendezvousServer"})");
    EXPECT_EQ(ask_until(request, [&](const std::string& reply) { return reply.find("\"" + open + ",") != std::string::npos; }),
              R"({"t":"Config","c":["rendezvous_server",")" + open + "," + closed + "," + open + "\"]}");
    EXPECT_THAT(read_config2(), HasSubstr("rendezvous_server = '" + open + "'"));
    tell(R"({"t":"Close"})");
    server->wait_for_exit();
  }
  // With one listed server nothing is measured and nothing stored.
  write_config2("serial = 4\n\n[options]\nrendezvous-servers = '" + open + "'\n");
  auto server = start();
  // The test thread ends long before the answer to the request sent after it.
  tell(R"({"t":"TestRendezvousServer"})");
  send(R"({"t":"Config","c":["rendezvous_server",null]})");
  EXPECT_THAT(read_config2(), Not(HasSubstr("rendezvous_server")));
}

TEST_F(SelfTestsTest, TheHardwareCodecConfigurationIsStoredStrictly) {
  auto server = start();
  const std::string get = R"({"t":"HwCodecConfig","c":null})";
  EXPECT_EQ(send(get), R"({"t":"HwCodecConfig","c":null})");
  EXPECT_EQ(first_reply({R"({"t":"HwCodecConfig","c":"{\"signature\":3,\"extra\":[1],\"ram_encode\":[{\"name\":\"h264_vaapi\",\"mc_name\":\"m\",\"format\":\"H264\",\"priority\":2,\"hwdevice\":\"AV_HWDEVICE_TYPE_VAAPI\"}]}"})",
                         get}),
            R"({"t":"HwCodecConfig","c":"{\"signature\":3,\"ram_encode\":[{\"name\":\"h264_vaapi\",\"format\":\"H264\",)"
            R"(\"priority\":2,\"hwdevice\":\"AV_HWDEVICE_TYPE_VAAPI\"}],\"ram_decode\":[]}"})");
  EXPECT_EQ(first_reply({R"({"t":"HwCodecConfig","c":"{\"ram_encode\":[{\"name\":\"n\",\"format\":\"h264\",\"priority\":0,\"hwdevice\":\"AV_HWDEVICE_TYPE_VAAPI\"}]}"})",
                         get}),
            R"({"t":"HwCodecConfig","c":"{\"signature\":0,\"ram_encode\":[],\"ram_decode\":[]}"})");
  const auto file = root_ / "var/root/Library/Preferences/com.tolbryn.Marovane/Marovane_hwcodec.toml";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream in(file);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            "config = '''\n{\n  \"signature\": 0,\n  \"ram_encode\": [],\n  \"ram_decode\": []\n}'''\n");
}

TEST_F(SelfTestsTest, TheCodecProbeRunsItsChildOnce) {
  auto server = start();
  tell(R"({"t":"CheckHwcodec"})");
  const std::string text = wait_for_log("Check hwcodec config, exit with: ");
  EXPECT_THAT(text, HasSubstr("Check hwcodec config, exit with: exit status: 0"));
  // This machine has no render node: the child found no codec.
  EXPECT_EQ(send(R"({"t":"HwCodecConfig","c":null})"),
            R"({"t":"HwCodecConfig","c":"{\"signature\":0,\"ram_encode\":[],\"ram_decode\":[]}"})");
  tell(R"({"t":"CheckHwcodec"})");
  send(R"({"t":"HwCodecConfig","c":null})");
  EXPECT_EQ(count_of(log(), "Check hwcodec config"), 1u);
}

}  // namespace
}  // namespace marovane::service
