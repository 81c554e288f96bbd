// 256 MiB echoed through a tunnel of the stand-in against the same echo straight to the server,
// three runs of each interleaved at random; the tunnel's median rate should be at least 0.9 times
// the direct one (the ratio is printed at the end).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#include "sessions/port_forwards.h"
#include "vqx_common/testing/benchmark_summary.h"
#include "vqx_common/testing/echo_server.h"

namespace {

constexpr std::size_t kTotal = std::size_t(256) << 20;
constexpr std::size_t kChunk = std::size_t(1) << 20;
constexpr int kRepetitions = 3;

// Sends kTotal bytes to the port while reading the echo; answers the bytes read.
std::size_t echoAll(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    throw std::runtime_error("nothing listens at " + std::to_string(port));
  }
  std::thread sender([fd] {
    const std::string chunk(kChunk, 'x');
    for (std::size_t sent = 0; sent < kTotal;) {
      const ssize_t n = ::send(fd, chunk.data(), std::min(chunk.size(), kTotal - sent), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += std::size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
  });
  std::string buffer(kChunk, '\0');
  std::size_t received = 0;
  for (;;) {
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n <= 0) break;
    received += std::size_t(n);
  }
  sender.join();
  ::close(fd);
  return received;
}

void run(benchmark::State& state, bool tunnel) {
  vqx::tcp::testing::EchoServer echo;
  auto& forwards = marovane::standin::PortForwards::instance();
  const std::uint16_t port = tunnel ? forwards.open("bench", 0, "127.0.0.1", echo.port()) : echo.port();
  for (auto _ : state) {
    const std::size_t echoed = echoAll(port);
    if (echoed != kTotal) state.SkipWithError("the echo came back short");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kTotal));
  if (tunnel) forwards.closeSession("bench");
}

void BM_EchoDirect(benchmark::State& state) { run(state, false); }
void BM_EchoThroughTunnel(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_EchoDirect)->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_EchoThroughTunnel)->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!vqx::testing::initialize_interleaved(argc, argv)) return 1;
  vqx::testing::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto* direct = reporter.find("BM_EchoDirect");
  const auto* tunnel = reporter.find("BM_EchoThroughTunnel");
  if (direct == nullptr || tunnel == nullptr) return 0;
  // One iteration moves the same bytes either way, so the rates stand as the times' inverse.
  const double mib = double(kTotal >> 20);
  std::printf("\nMedians of %d runs: tunnel %.0f MiB/s, direct %.0f MiB/s: ratio %.2f (goal >= 0.9)\n", kRepetitions,
              mib / (tunnel->real_ns / 1e9), mib / (direct->real_ns / 1e9), direct->real_ns / tunnel->real_ns);
  return 0;
}
