// transport_probe against rendezvous_test_server --webrtc, two processes on 127.0.0.1 with
// their signalling over TCP: NAT tests over the data channel, a 5 MiB frame echoed, and
// endpoints refused before any peer connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <sodium.h>

#include "base/base64.h"
#include "vqx_common/testing/child_process.h"

namespace {

using ::testing::MatchesRegex;
using vqx::testing::ChildProcess;
using vqx::testing::ToolRun;

std::string sha256_of_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  static const char* hex = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : digest) text += {hex[byte >> 4], hex[byte & 15]};
  return text;
}

class WebRtcTools : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = vqx::testing::make_temp_folder("webrtc-home");
    // A loopback STUN server that never answers: no public server is asked.
    stun_.open(boost::asio::ip::udp::v4());
    stun_.bind({boost::asio::ip::make_address("127.0.0.1"), 0});
    const ToolRun stored = vqx::testing::run_tool(
        {VQXCFG, "set-option", "ice-servers", "stun:127.0.0.1:" + std::to_string(stun_.local_endpoint().port())},
        {{"HOME", home_}});
    ASSERT_EQ(stored.exit_code, 0) << stored.err;
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(home_);
  }

  void start_server() {
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{RENDEZVOUS_TEST_SERVER, "--webrtc", "--ice-local", "127.0.0.1"},
        std::map<std::string, std::string>{{"HOME", home_}});
    const std::string line = server_->read_line();
    ASSERT_THAT(line, MatchesRegex("listening [0-9]+"));
    signal_ = "127.0.0.1:" + line.substr(std::string("listening ").size());
  }

  ToolRun probe(std::vector<std::string> args) {
    std::vector<std::string> argv = {TRANSPORT_PROBE, "--ice-local", "127.0.0.1", "--timeout", "20000"};
    argv.insert(argv.end(), args.begin(), args.end());
    return vqx::testing::run_tool(argv, {{"HOME", home_}});
  }

  std::string home_;
  boost::asio::io_context io_;
  boost::asio::ip::udp::socket stun_{io_};
  std::unique_ptr<ChildProcess> server_;
  std::string signal_;
};

TEST_F(WebRtcTools, NatTestsAnswerWithTheSignallingSourcePort) {
  start_server();
  const ToolRun run = probe({"--count", "2", "--signal", signal_, "webrtc://"});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::regex answer("NatTestResponse port=([0-9]+) local=none");
  std::vector<std::string> ports;
  for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), answer); it != std::sregex_iterator(); ++it) {
    ports.push_back((*it)[1]);
  }
  ASSERT_EQ(ports.size(), 2u) << run.out;
  EXPECT_NE(ports[0], ports[1]) << "one signalling connection per stream";
  for (const std::string& port : ports) EXPECT_EQ(server_->read_line(), "signal from 127.0.0.1:" + port);
}

TEST_F(WebRtcTools, AFiveMebibyteFrameComesBackWhole) {
  start_server();
  const std::string in = home_ + "/frame.bin";
  const std::string out = home_ + "/echo.bin";
  {
    std::mt19937 random(58);
    std::ofstream file(in, std::ios::binary);
    for (int i = 0; i < 5 * 1024 * 1024 / 4; ++i) {
      const std::uint32_t word = random();
      file.write(reinterpret_cast<const char*>(&word), sizeof word);
    }
  }
  const ToolRun run = probe({"--signal", signal_, "--echo", in, "--out", out, "webrtc://"});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::string digest = sha256_of_file(in);
  EXPECT_EQ(sha256_of_file(out), digest);
  EXPECT_THAT(server_->read_line(), MatchesRegex("signal from 127\\.0\\.0\\.1:[0-9]+"));
  EXPECT_EQ(server_->read_line(), "frame 5242880 bytes, 88 fragments, sha256 " + digest);
}

TEST_F(WebRtcTools, RefusedEndpoints) {
  const ToolRun garbled = probe({"webrtc://abc"});
  EXPECT_EQ(garbled.exit_code, 1);
  EXPECT_EQ(garbled.out, "error: Failed to decode Base64 SDP\n");
  const std::string offer = R"({"ice_policy":"all","sdp":"v=0\r\ns=-\r\nm=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n","type":"offer"})";
  const ToolRun unsigned_offer =
      probe({"webrtc://" + vqx::encode_base64({reinterpret_cast<const std::uint8_t*>(offer.data()), offer.size()})});
  EXPECT_EQ(unsigned_offer.exit_code, 1);
  EXPECT_EQ(unsigned_offer.out, "error: SDP fingerprint attribute not found\n");
}

}  // namespace
