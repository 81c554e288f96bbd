// 1 MiB frames one way between two WebRTC streams of this process over GStreamer's webrtcbin on
// 127.0.0.1 (BM_WebRtcStream), beside the same webrtcbin pair carrying 1 MiB per iteration as
// 60,000-byte messages of the bare data channel (BM_RawDataChannel); goal: the stream reaches at
// least 0.8 times the raw rate. BM_FramedTcp gives the framed TCP stream's figure beside them.
// Everything stays on loopback: a HOME of its own whose "ice-servers" is a STUN server on
// 127.0.0.1 that never answers, and candidates gathered on 127.0.0.1 only.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "config/config.h"
#include "tcp/framed_stream.h"
#include "webrtc/setup.h"
#include "webrtc/tests/loopback_pair.h"

namespace {

namespace asio = boost::asio;
using namespace vqx;

constexpr std::size_t kFrame = 1 << 20;
constexpr std::size_t kMessage = 60'000;

// Runs `work` on `io` until it is done (tasks it started may go on at the next run); false when
// it threw.
bool run(asio::io_context& io, std::function<asio::awaitable<void>()> work) {
  bool ok = true;
  asio::co_spawn(io, work(), [&](std::exception_ptr error) {
    ok = !error;
    io.stop();
  });
  io.restart();
  io.run();
  return ok;
}

// The loopback peers every WebRTC benchmark uses, opened once.
struct Peers {
  asio::io_context io;
  asio::ip::udp::socket stun{io};
  std::unique_ptr<webrtc::testing::LoopbackPair> pair;
  std::shared_ptr<webrtc::RawChannel> raw_out;
  std::shared_ptr<webrtc::RawChannel> raw_in;

  bool open() {
    const std::string home = (std::filesystem::temp_directory_path() / ("webrtc-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    stun.open(asio::ip::udp::v4());
    stun.bind({asio::ip::make_address("127.0.0.1"), 0});
    config::Config::set_option("ice-servers", "stun:127.0.0.1:" + std::to_string(stun.local_endpoint().port()));
    webrtc::set_ice_gathering_addresses_for_testing({"127.0.0.1"});
    return run(io, [this]() -> asio::awaitable<void> {
      auto opened = co_await webrtc::testing::LoopbackPair::open(30'000);
      if (!opened) throw std::runtime_error(opened.error());
      pair = std::move(*opened);
      // A first frame each way opens both channels.
      const std::vector<std::uint8_t> hello(1, 1);
      if (!co_await pair->offer().send(hello)) throw std::runtime_error("send");
      if (!co_await pair->answer().next(std::nullopt)) throw std::runtime_error("receive");
      raw_out = pair->offer().current_data_channel()->get()->detach().value();
      raw_in = pair->answer().current_data_channel()->get()->detach().value();
    });
  }
};

Peers* peers() {
  static Peers* opened = [] {
    auto* made = new Peers();
    return made->open() ? made : nullptr;
  }();
  return opened;
}

void BM_WebRtcStream(benchmark::State& state) {
  Peers* p = peers();
  if (p == nullptr) return state.SkipWithError("the loopback peers did not open");
  const std::vector<std::uint8_t> frame(kFrame, 0x5A);
  for (auto _ : state) {
    const bool ok = run(p->io, [&]() -> asio::awaitable<void> {
      if (!co_await p->pair->offer().send(frame)) throw std::runtime_error("send");
      auto received = co_await p->pair->answer().next(std::nullopt);
      if (!received || !*received || (*received)->size() != kFrame) throw std::runtime_error("receive");
    });
    if (!ok) return state.SkipWithError("the frame did not arrive");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrame));
}

void BM_RawDataChannel(benchmark::State& state) {
  Peers* p = peers();
  if (p == nullptr) return state.SkipWithError("the loopback peers did not open");
  const std::vector<std::uint8_t> message(kMessage, 0x5A);
  std::vector<std::uint8_t> window(65'536);
  for (auto _ : state) {
    const bool ok = run(p->io, [&]() -> asio::awaitable<void> {
      for (std::size_t sent = 0; sent < kFrame; sent += kMessage) {
        const std::size_t size = std::min(kMessage, kFrame - sent);
        if (!co_await p->raw_out->write({message.data(), size}, nullptr)) throw std::runtime_error("write");
      }
      for (std::size_t got = 0; got < kFrame;) {
        auto read = co_await p->raw_in->read(window, nullptr);
        if (!read || !*read || **read == 0) throw std::runtime_error("read");
        got += **read;
      }
    });
    if (!ok) return state.SkipWithError("the messages did not arrive");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrame));
}

void BM_FramedTcp(benchmark::State& state) {
  asio::io_context io;
  std::unique_ptr<tcp::FramedStream> sender;
  std::unique_ptr<tcp::FramedStream> receiver;
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  asio::ip::tcp::socket client(io);
  client.connect(acceptor.local_endpoint());
  sender = tcp::FramedStream::over_socket(std::move(client));
  receiver = tcp::FramedStream::over_socket(acceptor.accept());
  const std::vector<std::uint8_t> frame(kFrame, 0x5A);
  for (auto _ : state) {
    const bool ok = run(io, [&]() -> asio::awaitable<void> {
      // The send and the receive run together: a frame is larger than the socket buffers.
      asio::co_spawn(co_await asio::this_coro::executor, sender->send(frame), asio::detached);
      auto received = co_await receiver->next(std::nullopt);
      if (!received || !*received || (*received)->size() != kFrame) throw std::runtime_error("receive");
    });
    if (!ok) return state.SkipWithError("the frame did not arrive");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrame));
}

BENCHMARK(BM_WebRtcStream)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawDataChannel)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_FramedTcp)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Keeps the median rate of each benchmark for the summary.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rates;  // bytes per second
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      if (const auto rate = run.counters.find("bytes_per_second"); rate != run.counters.end()) {
        rates[run.run_name.function_name] = rate->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto rate = [&](const char* name) {
    const auto found = reporter.rates.find(name);
    return found == reporter.rates.end() ? 0.0 : found->second / (1 << 20);
  };
  std::printf("\nMedians: WebRTC stream %.1f MiB/s, raw data channel %.1f MiB/s: ratio %.2f (goal >= 0.80); "
              "framed TCP %.1f MiB/s\n",
              rate("BM_WebRtcStream"), rate("BM_RawDataChannel"),
              rate("BM_RawDataChannel") > 0 ? rate("BM_WebRtcStream") / rate("BM_RawDataChannel") : 0.0,
              rate("BM_FramedTcp"));
  std::fflush(stdout);
  // The WebRTC runtime's threads still hold the peers: leave without tearing statics down under them.
  std::_Exit(0);
}
