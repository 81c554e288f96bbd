// transport_probe against hostile peers played on 127.0.0.1: proxies and servers that never end
// a line, send a line far too long, stall, trickle, or close in the middle of a reply. Each run
// fails with its own text: at once when the peer has ended or sent too much, at the deadline when
// it stalls, and without buffering what it is sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>

#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/sanitized.h"
#include "vqx_common/testing/websocket_server.h"

namespace {

namespace asio = boost::asio;
using Tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Socket = std::shared_ptr<Tcp::socket>;
using ::testing::StartsWith;
using vqx::testing::ToolRun;
using namespace std::chrono_literals;

constexpr auto kDeadline = 500ms;
// How late past its deadline, or past the peer's end, a run may fail.
constexpr auto kGrace = 100ms;
// What a run may hold beyond a run that fails at once, whatever its peer sends.
constexpr long kMaxExtraKib = 16 * 1024;

// A peer that plays `script` on each connection, on its own thread, so that the probe meets it
// as it would a real one. When the script is done, the peer reads until the client goes, and it
// notes when its first connection was accepted and when the client went. Scripts that write
// without end spawn their writer, which stops at the first write after the client went.
class ScriptedPeer {
 public:
  using Script = std::function<asio::awaitable<void>(Socket)>;

  explicit ScriptedPeer(Script script)
      : script_(std::move(script)),
        server_(io_.get_executor(), [this](Tcp::socket accepted) -> asio::awaitable<void> {
          const auto started = Clock::now();
          auto socket = std::make_shared<Tcp::socket>(std::move(accepted));
          co_await script_(socket);
          std::array<char, 4096> sink{};
          boost::system::error_code error;
          while (!error) co_await socket->async_read_some(asio::buffer(sink), asio::redirect_error(asio::use_awaitable, error));
          note({started, Clock::now()});
          socket->close(error);
        }),
        thread_([this] { io_.run(); }) {}

  ~ScriptedPeer() {
    io_.stop();
    thread_.join();
  }

  unsigned short port() const { return server_.endpoint().port(); }

  struct Connection {
    Clock::time_point accepted;
    Clock::time_point ended;
  };

  // The first connection; none when it has not ended within 10 s.
  std::optional<Connection> first() {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, 10s, [this] { return first_.has_value(); })) return std::nullopt;
    return first_;
  }

 private:
  void note(Connection connection) {
    std::lock_guard lock(mutex_);
    if (!first_) first_ = connection;
    changed_.notify_all();
  }

  Script script_;
  asio::io_context io_;
  vqx::tcp::testing::LoopbackServer server_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Connection> first_;
};

asio::awaitable<void> write(Socket socket, std::string bytes) {
  boost::system::error_code ignored;
  co_await asio::async_write(*socket, asio::buffer(bytes), asio::redirect_error(asio::use_awaitable, ignored));
}

// Writes `bytes` and then ends its side, as a peer that stops in the middle of a reply.
ScriptedPeer::Script closes_after(std::string bytes) {
  return [bytes](Socket socket) -> asio::awaitable<void> {
    co_await write(socket, bytes);
    boost::system::error_code ignored;
    socket->shutdown(Tcp::socket::shutdown_send, ignored);
  };
}

// Writes `bytes` and then holds the connection open.
ScriptedPeer::Script holds_after(std::string bytes) {
  return [bytes](Socket socket) -> asio::awaitable<void> { co_await write(socket, bytes); };
}

ScriptedPeer::Script silent() {
  return [](Socket) -> asio::awaitable<void> { co_return; };
}

// Writes `prefix`, then `unit` again and again with `pause` between, until the client goes.
ScriptedPeer::Script endless(std::string prefix, std::string unit, std::chrono::milliseconds pause) {
  return [prefix, unit, pause](Socket socket) -> asio::awaitable<void> {
    auto writer = [](Socket to, std::string first, std::string again, std::chrono::milliseconds wait) -> asio::awaitable<void> {
      boost::system::error_code error;
      co_await asio::async_write(*to, asio::buffer(first), asio::redirect_error(asio::use_awaitable, error));
      asio::steady_timer timer(to->get_executor());
      while (!error) {
        if (wait.count() > 0) {
          timer.expires_after(wait);
          co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, error));
        }
        co_await asio::async_write(*to, asio::buffer(again), asio::redirect_error(asio::use_awaitable, error));
      }
    };
    asio::co_spawn(socket->get_executor(), writer(socket, prefix, unit, pause), asio::detached);
    co_return;
  };
}

std::string socks5_bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

class HostilePeers : public ::testing::Test {
 protected:
  void SetUp() override { home_ = vqx::testing::make_temp_folder("hostile-home"); }
  void TearDown() override { std::filesystem::remove_all(home_); }

  void use_proxy(const std::string& proxy, const std::string& user = "", const std::string& password = "") {
    std::vector<std::string> args = {VQXCFG, "set-socks", proxy};
    if (!user.empty()) args.insert(args.end(), {user, password});
    ASSERT_EQ(vqx::testing::run_tool(args, {{"HOME", home_}}).exit_code, 0);
  }

  ToolRun probe(const std::string& target) {
    const auto timeout = std::to_string(kDeadline.count());
    return vqx::testing::run_tool({TRANSPORT_PROBE, "--timeout", timeout, target}, {{"HOME", home_}});
  }

  // The peak of a run that fails at once, before any peer sends a byte.
  long baseline_kib() {
    const unsigned short closed = vqx::testing::free_loopback_port();
    return probe("127.0.0.1:" + std::to_string(closed)).peak_rss_kib;
  }

  struct Case {
    std::string name;
    ScriptedPeer::Script script;
    std::string error;   // what the output starts with after "error: "
    bool at_deadline;    // a stalling peer: the run ends at the deadline, not before
  };

  // Runs the probe against each case's peer, reached as `target_of` says, and checks its text,
  // when it ended and what it held.
  void check(const std::vector<Case>& cases, const std::function<std::string(unsigned short)>& target_of) {
    const long baseline = baseline_kib();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ScriptedPeer peer(c.script);
      const std::string target = target_of(peer.port());
      const auto launched = Clock::now();
      const ToolRun run = probe(target);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_THAT(run.out, StartsWith("error: " + c.error)) << run.err;
      const auto connection = peer.first();
      ASSERT_TRUE(connection.has_value()) << "the probe never let go of the peer";
      // The probe's deadline starts after its launch and before the peer's accept, which a busy
      // machine may run late: the launch bounds how early the run ended, the accept how late.
      if (c.at_deadline) {
        EXPECT_GE(connection->ended - launched, kDeadline);
      }
      const auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(connection->ended - connection->accepted);
      EXPECT_LE(lasted, (c.at_deadline ? kDeadline : 0ms) + kGrace);
      EXPECT_LT(run.peak_rss_kib - baseline, kMaxExtraKib);
    }
  }

  std::string home_;
};

std::string via_proxy(unsigned short) { return "127.0.0.1:9"; }

TEST_F(HostilePeers, HttpProxiesThatNeverFinishTheirAnswer) {
  const std::string too_long = "The maximum response header length is exceeded: ";
  const std::vector<Case> cases = {
      {"endless line", endless("HTTP/1.1 200 ", std::string(64 * 1024, 'a'), 0ms), too_long, false},
      {"1 MB line", holds_after("HTTP/1.1 200 " + std::string(1 << 20, 'a')), too_long, false},
      {"partial line then close", closes_after("HTTP/1.1 200"), "The end of file is reached", false},
      {"text without a line end then close", closes_after("abc"), "The end of file is reached", false},
      {"silent", silent(), "deadline has elapsed", true},
      {"a byte at a time", endless("HTTP/1.1 200 ", "a", 100ms), "deadline has elapsed", true},
  };
  check(cases, [&](unsigned short port) {
    use_proxy("http://127.0.0.1:" + std::to_string(port));
    return via_proxy(port);
  });
}

TEST_F(HostilePeers, Socks5RepliesCutShort) {
  const std::string eof = "early eof";
  const std::vector<Case> cases = {
      {"nothing then close", closes_after(""), eof, false},
      {"half a method choice", closes_after(socks5_bytes({5})), eof, false},
      {"half a password reply", closes_after(socks5_bytes({5, 2, 1})), eof, false},
      {"connect reply without its address", closes_after(socks5_bytes({5, 0, 5, 0, 0, 1, 127})), eof, false},
      {"domain reply cut short", closes_after(socks5_bytes({5, 0, 5, 0, 0, 3, 10, 'a', 'b'})), eof, false},
      {"silent", silent(), "deadline has elapsed", true},
  };
  check(cases, [&](unsigned short port) {
    use_proxy("socks5://127.0.0.1:" + std::to_string(port), "user", "pass");
    return via_proxy(port);
  });
}

TEST_F(HostilePeers, WebSocketUpgradeAnswersCutShortOrTooLong) {
  std::string huge_header = "HTTP/1.1 101 Switching Protocols\r\n";
  while (huge_header.size() < (2u << 20)) huge_header += "X-Filler: " + std::string(100, 'a') + "\r\n";
  // The library's words for a peer that ended inside its answer.
  const std::string cut = "WebSocket error: partial message";
  const std::vector<Case> cases = {
      {"status line cut short", closes_after("HTTP/1.1 101"), cut, false},
      {"no blank line", closes_after("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"), cut, false},
      {"not HTTP", closes_after("abc"), cut, false},
      {"2 MB of header fields", holds_after(huge_header), "WebSocket error: header limit exceeded", false},
      {"silent", silent(), "deadline has elapsed", true},
  };
  check(cases, [](unsigned short port) { return "ws://127.0.0.1:" + std::to_string(port) + "/ws/id"; });
}

TEST_F(HostilePeers, AWebSocketServerThatClosesIsNotATimeOut) {
  ScriptedPeer server([](Socket socket) -> asio::awaitable<void> {
    auto connection = co_await vqx::websocket::testing::accept_connection(std::move(*socket), {});
    if (!connection) co_return;
    co_await connection->read();  // the NAT test
    co_await connection->write_control(vqx::websocket::BeastConnection::Control::Close);
    co_await connection->read();
  });
  const ToolRun run = probe("ws://127.0.0.1:" + std::to_string(server.port()) + "/ws/id");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "error: the server closed the connection\n");
}

using vqx::testing::kSanitized;

// Below the largest frame, and far above what a probe needs before its first read. A cap of the
// data segment, unlike one of the address space, leaves out the libraries' mappings and the
// threads' reserved arenas, so it holds the same on any machine.
constexpr long kDataCap = 48L << 20;

// A server that announces a frame of the largest length a stream accepts and then sends its
// payload without end: the probe grows its buffer as the bytes come.
ScriptedPeer::Script announces_the_largest_frame() {
  constexpr std::uint32_t length = 64u << 20;
  const std::uint32_t prefix = (length << 2) | 3u;  // a 4-byte length prefix
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((prefix >> (8 * i)) & 0xFF));
  return endless(bytes, std::string(64 * 1024, 'a'), 0ms);
}

// A run whose memory runs out while it takes what a peer sends fails with a reason, never with
// a silent success; the same peer without the cap is an answer the probe cannot use.
TEST_F(HostilePeers, AnAllocationFailureIsAnErrorWithItsReason) {
  if (kSanitized) GTEST_SKIP() << "a memory cap cannot hold a sanitizer's own memory";
  struct CapCase {
    std::string name;
    std::vector<std::string> cap;  // the prlimit arguments; none for an uncapped run
    std::string error;
  };
  const std::vector<CapCase> cases = {
      {"no cap", {}, "the answer is no NatTestResponse"},
      {"data capped below the frame", {PRLIMIT, "--data=" + std::to_string(kDataCap)}, "out of memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer(announces_the_largest_frame());
    std::vector<std::string> args = c.cap;
    if (!args.empty()) args.push_back("--");
    args.insert(args.end(), {TRANSPORT_PROBE, "--timeout", "10000", "127.0.0.1:" + std::to_string(peer.port())});
    const ToolRun run = vqx::testing::run_tool(args, {{"HOME", home_}});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.out, "error: " + c.error + "\n") << run.err;
    EXPECT_TRUE(peer.first().has_value()) << "the probe never let go of the peer";
  }
}

}  // namespace
