// A rendezvous request and its answer over a WebSocket beside the same over framed TCP, both on
// 127.0.0.1 against servers on their own thread: on a connection kept open, and with the connect
// (and, for WebSocket, its upgrade) in every round. The runs of all are interleaved, and the
// summary gives the ratios of the medians: of the time per round, and of the CPU time both sides
// spent on it. Client and servers share one CPU, so that a round costs the work of both sides and
// their hand-overs rather than the wake-up latency of a loaded machine's scheduler.
//
// The floor of a connect each round is a bare socket: connect, write the request's frame, read
// as many bytes back from an echo server, close; the framed TCP connect is set beside it and
// beside the WebSocket connect, which opens the same kind of connection and adds its upgrade.
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "config/home_dir.h"
#include "socket_client/connect.h"
#include "vqx_common/testing/benchmark_summary.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/serve_requests.h"
#include "vqx_common/testing/websocket_server.h"
#include "websocket/websocket_connect.h"

namespace {

namespace asio = boost::asio;
using namespace vqx;
using Stream = stream::TransportStream;

constexpr std::uint64_t kTimeoutMs = 5000;

asio::awaitable<void> answer(Stream& stream) {
  co_await tcp::testing::serve_requests(stream, [](const protos::RendezvousEnvelope&) {
    protos::NatTestResponse response;
    response.port = 4242;
    return std::optional<protos::RendezvousEnvelope>(protos::RendezvousEnvelope(response));
  });
}

// Writes back what it reads until the client ends the connection.
asio::awaitable<void> echo(asio::ip::tcp::socket socket) {
  std::array<std::uint8_t, 4096> buffer{};
  for (;;) {
    boost::system::error_code error;
    const std::size_t read =
        co_await socket.async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
    co_await asio::async_write(socket, asio::buffer(buffer.data(), read), asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
  }
}

// The servers on one I/O thread of their own.
class Servers {
 public:
  static Servers& get() {
    static Servers servers;
    return servers;
  }
  std::string tcp_target() const { return "127.0.0.1:" + std::to_string(tcp_.endpoint().port()); }
  std::string ws_url() const { return "ws://127.0.0.1:" + std::to_string(ws_.endpoint().port()) + "/ws/id"; }
  asio::ip::tcp::endpoint echo_endpoint() const { return echo_.endpoint(); }

 private:
  Servers() { thread_ = std::thread([this] { io_.run(); }); }
  ~Servers() {
    io_.stop();
    thread_.join();
  }

  asio::io_context io_{1};
  asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
  tcp::testing::LoopbackServer tcp_{io_.get_executor(), [](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
                                      Stream stream = tcp::testing::framed_stream(std::move(socket));
                                      co_await answer(stream);
                                    }};
  tcp::testing::LoopbackServer ws_{io_.get_executor(), [](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
                                     auto accepted = co_await websocket::testing::accept_websocket(std::move(socket), {});
                                     if (!accepted) co_return;
                                     Stream stream(std::move(accepted));
                                     co_await answer(stream);
                                   }};
  tcp::testing::LoopbackServer echo_{io_.get_executor(), echo};
  std::thread thread_;
};

using Connect = asio::awaitable<socket_client::ConnectResult> (*)();

asio::awaitable<socket_client::ConnectResult> connect_tcp() {
  co_return co_await socket_client::connect_tcp(Servers::get().tcp_target(), std::nullopt, kTimeoutMs);
}

asio::awaitable<socket_client::ConnectResult> connect_websocket() {
  auto stream = co_await websocket::connect_target_stream(Servers::get().ws_url(), std::nullopt, kTimeoutMs);
  if (!stream) co_return std::move(stream).error();
  co_return Stream(std::move(*stream));
}

// One request out and its answer in; false when either failed.
asio::awaitable<bool> round_trip(Stream& stream) {
  const protos::RendezvousEnvelope request(protos::NatTestRequest{});
  if (!co_await stream.send(request)) co_return false;
  auto answer = co_await stream.next();
  co_return answer.ok() && answer->has_value();
}

double process_cpu_ns() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Counts the CPU time of the whole process (client and server threads) per round.
class CpuCount {
 public:
  explicit CpuCount(benchmark::State& state) : state_(state), started_(process_cpu_ns()) {}
  ~CpuCount() {
    const double rounds = static_cast<double>(std::max<benchmark::IterationCount>(state_.iterations(), 1));
    state_.counters["cpu_ns"] = benchmark::Counter((process_cpu_ns() - started_) / rounds);
  }

 private:
  benchmark::State& state_;
  double started_;
};

// Runs `body` on a fresh I/O context of the calling thread to its end.
template <class Body>
void run(Body body) {
  asio::io_context io;
  asio::co_spawn(io, body(), [](std::exception_ptr thrown) {
    if (thrown) std::rethrow_exception(thrown);
  });
  io.run();
}

// The request's frame as framed TCP puts it on the wire: a payload this short goes behind a
// one-byte length prefix whose two low bits are zero.
std::vector<std::uint8_t> request_frame() {
  const protos::Bytes payload = protos::RendezvousEnvelope(protos::NatTestRequest{}).write_to_bytes();
  if (payload.size() >= 64) return {};
  std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(payload.size() << 2)};
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

// A connect from an unbound socket, the frame out and its echo in; false when one failed.
asio::awaitable<bool> bare_round(const asio::ip::tcp::endpoint& server, const std::vector<std::uint8_t>& frame) {
  asio::ip::tcp::socket socket(co_await asio::this_coro::executor);
  boost::system::error_code error;
  co_await socket.async_connect(server, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return false;
  socket.set_option(asio::ip::tcp::no_delay(true), error);
  co_await asio::async_write(socket, asio::buffer(frame), asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return false;
  std::vector<std::uint8_t> back(frame.size());
  co_await asio::async_read(socket, asio::buffer(back), asio::redirect_error(asio::use_awaitable, error));
  co_return !error && back == frame;
}

void kept_open(benchmark::State& state, Connect connect) {
  run([&]() -> asio::awaitable<void> {
    auto stream = co_await connect();
    if (!stream) {
      state.SkipWithError(stream.error().message().c_str());
      co_return;
    }
    CpuCount count(state);
    for (auto _ : state) {
      if (!co_await round_trip(*stream)) {
        state.SkipWithError("no answer");
        break;
      }
    }
  });
}

void connect_each_time(benchmark::State& state, Connect connect) {
  run([&]() -> asio::awaitable<void> {
    CpuCount count(state);
    for (auto _ : state) {
      auto stream = co_await connect();
      if (!stream || !co_await round_trip(*stream)) {
        state.SkipWithError("connect or answer failed");
        break;
      }
    }
  });
}

void BM_BareSocket_Connect(benchmark::State& state) {
  const auto server = Servers::get().echo_endpoint();
  const auto frame = request_frame();
  if (frame.empty()) {
    state.SkipWithError("the request no longer fits a one-byte prefix");
    return;
  }
  run([&]() -> asio::awaitable<void> {
    CpuCount count(state);
    for (auto _ : state) {
      if (!co_await bare_round(server, frame)) {
        state.SkipWithError("connect or echo failed");
        break;
      }
    }
  });
}

void BM_FramedTcp_KeptOpen(benchmark::State& state) { kept_open(state, connect_tcp); }
void BM_WebSocket_KeptOpen(benchmark::State& state) { kept_open(state, connect_websocket); }
void BM_FramedTcp_Connect(benchmark::State& state) { connect_each_time(state, connect_tcp); }
void BM_WebSocket_Connect(benchmark::State& state) { connect_each_time(state, connect_websocket); }

constexpr int kRepetitions = 9;
BENCHMARK(BM_FramedTcp_KeptOpen)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_WebSocket_KeptOpen)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_FramedTcp_Connect)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_WebSocket_Connect)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSocket_Connect)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void print_ratio(const testing::MedianReporter& reporter, const std::string& ours, const std::string& base, double goal) {
  const auto* a = reporter.find(ours);
  const auto* b = reporter.find(base);
  if (a == nullptr || b == nullptr) return;
  const double a_cpu = a->counters.at("cpu_ns");
  const double b_cpu = b->counters.at("cpu_ns");
  std::printf("%-22s %8.1f us vs %-22s %8.1f us: ratio %.2fx; CPU %7.1f vs %7.1f us: ratio %.2fx (goal <= %.1fx)\n",
              ours.c_str(), a->real_ns / 1000, base.c_str(), b->real_ns / 1000, a->real_ns / b->real_ns, a_cpu / 1000,
              b_cpu / 1000, a_cpu / b_cpu, goal);
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the servers' thread starts, which inherits it.
  cpu_set_t one{};
  CPU_ZERO(&one);
  CPU_SET(static_cast<unsigned>(std::max(::sched_getcpu(), 0)), &one);
  ::sched_setaffinity(0, sizeof one, &one);
  // Connects read the proxy setting of the configuration: an empty HOME has none.
  std::string home = (std::filesystem::temp_directory_path() / "transport-bench-XXXXXX").string();
  if (::mkdtemp(home.data()) == nullptr) return 1;
  config::set_home_dir_override(home);
  if (!testing::initialize_interleaved(argc, argv)) return 1;
  testing::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nMedians of %d runs:\n", kRepetitions);
  print_ratio(reporter, "BM_WebSocket_KeptOpen", "BM_FramedTcp_KeptOpen", 1.5);
  print_ratio(reporter, "BM_WebSocket_Connect", "BM_FramedTcp_Connect", 3);
  print_ratio(reporter, "BM_FramedTcp_Connect", "BM_WebSocket_Connect", 1);
  print_ratio(reporter, "BM_FramedTcp_Connect", "BM_BareSocket_Connect", 1.5);
  std::filesystem::remove_all(home);
  return 0;
}
