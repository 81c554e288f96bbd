// The daemon's channel against a bare Unix-socket echo of the same bytes, in one process: a
// configuration get on a kept-open connection, and a new connection with its peer check, each
// beside its raw baseline. The summary at the end gives the ratios.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "stream/asio.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/write.hpp>

#include "config/config.h"
#include "config/config2.h"
#include "config/home_dir.h"
#include "ipc/auth/peer_auth.h"
#include "ipc/channel/config_sync.h"
#include "trusted_devices/config_sync.h"
#include "ipc/channel/connection.h"
#include "ipc/channel/service_task.h"
#include "vqx_common/testing/benchmark_summary.h"

namespace {

namespace asio = boost::asio;
using Acceptor = asio::local::stream_protocol::acceptor;
using marovane::ipc::LocalSocket;

constexpr const char* kGet = R"({"t":"SyncConfig","c":null})";
constexpr const char* kPostfix = "_service";

std::string frame(const std::string& payload) {
  const std::size_t n = payload.size();
  const std::size_t prefix = n <= 0x3F ? 1 : n <= 0x3FFF ? 2 : n <= 0x3FFFFF ? 3 : 4;
  std::uint32_t value = static_cast<std::uint32_t>((n << 2) | (prefix - 1));
  std::string out;
  for (std::size_t i = 0; i < prefix; ++i, value >>= 8) out.push_back(static_cast<char>(value & 0xFF));
  return out + payload;
}

// The blocking client: the app's side of the channel.
int connect_to(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool read_exactly(int fd, char* into, std::size_t length) {
  while (length > 0) {
    const ssize_t got = ::read(fd, into, length);
    if (got <= 0) return false;
    into += got;
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

// One request out, one whole reply frame in; false when the other side closed.
bool round_trip(int fd, const std::string& request) {
  if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return false;
  unsigned char head[4] = {};
  if (!read_exactly(fd, reinterpret_cast<char*>(head), 1)) return false;
  const std::size_t prefix = (head[0] & 3u) + 1;
  if (prefix > 1 && !read_exactly(fd, reinterpret_cast<char*>(head) + 1, prefix - 1)) return false;
  std::uint32_t value = 0;
  for (std::size_t i = prefix; i-- > 0;) value = (value << 8) | head[i];
  std::string payload(value >> 2, '\0');
  return read_exactly(fd, payload.data(), payload.size());
}

// The daemon's accept loop on a protected channel (service/ipc_server.cpp): the peer check on
// the I/O thread, then the connection's task.
asio::awaitable<void> serve_daemon(Acceptor& acceptor) {
  for (;;) {
    boost::system::error_code error;
    auto socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
    if (!marovane::ipc::auth::authorize_ipc_peer(socket.native_handle(), kPostfix)) continue;
    asio::co_spawn(acceptor.get_executor(),
                   marovane::ipc::serve_ipc_connection(marovane::ipc::Connection(std::move(socket)), kPostfix),
                   asio::detached);
  }
}

// The baseline: every read is answered with the daemon's reply bytes, nothing else done.
asio::awaitable<void> echo_connection(LocalSocket socket, const std::string& reply) {
  std::array<char, 4096> buffer{};
  for (;;) {
    boost::system::error_code error;
    const std::size_t got =
        co_await socket.async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, error));
    if (error || got == 0) co_return;
    co_await asio::async_write(socket, asio::buffer(reply), asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
  }
}

asio::awaitable<void> serve_echo(Acceptor& acceptor, const std::string& reply) {
  for (;;) {
    boost::system::error_code error;
    auto socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
    asio::co_spawn(acceptor.get_executor(), echo_connection(std::move(socket), reply), asio::detached);
  }
}

// Both servers on one I/O thread, as the daemon runs its channel; root's pair stored once.
class Servers {
 public:
  static Servers& get() {
    static Servers servers;
    return servers;
  }
  std::string daemon_path, echo_path;
  std::string request = frame(kGet);

  // CPU time every thread but the caller's has used (the I/O thread and, where a request goes
  // there, the blocking pool): what an operation costs the daemon, apart from the wake-ups that
  // a loaded machine stretches.
  static double server_cpu_ns() { return cpu_ns(CLOCK_PROCESS_CPUTIME_ID) - cpu_ns(CLOCK_THREAD_CPUTIME_ID); }
  static double cpu_ns(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
  }

 private:
  Servers() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ipc-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path home = pattern;
    vqx::config::set_home_dir_override(home);
    vqx::config::Config config = vqx::config::Config::get();
    vqx::config::Config2 config2;
    config2.rendezvous_server = "rs.example.net";
    config2.options = {{"custom-rendezvous-server", "rs.example.net"}, {"allow-websocket", "Y"}};
    if (marovane::trusted_devices::store_synced_config(config, config2)) std::abort();
    // A file changed within the last second is read on every get; the steady state is after.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));

    daemon_path = (home / "daemon.sock").string();
    echo_path = (home / "echo.sock").string();
    daemon_.emplace(io_, asio::local::stream_protocol::endpoint(daemon_path));
    echo_.emplace(io_, asio::local::stream_protocol::endpoint(echo_path));
    asio::co_spawn(io_, serve_daemon(*daemon_), asio::detached);
    thread_ = std::thread([this] { io_.run(); });

    // The echo answers with exactly the bytes the daemon sends.
    const int fd = connect_to(daemon_path);
    if (fd < 0 || ::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) std::abort();
    unsigned char head[4] = {};
    if (!read_exactly(fd, reinterpret_cast<char*>(head), 1)) std::abort();
    const std::size_t prefix = (head[0] & 3u) + 1;
    if (prefix > 1 && !read_exactly(fd, reinterpret_cast<char*>(head) + 1, prefix - 1)) std::abort();
    std::uint32_t value = 0;
    for (std::size_t i = prefix; i-- > 0;) value = (value << 8) | head[i];
    std::string payload(value >> 2, '\0');
    if (!read_exactly(fd, payload.data(), payload.size())) std::abort();
    ::close(fd);
    reply_ = frame(payload);
    asio::co_spawn(io_, serve_echo(*echo_, reply_), asio::detached);
  }
  ~Servers() {
    io_.stop();
    thread_.join();
  }

  asio::io_context io_{1};
  asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
  std::optional<Acceptor> daemon_, echo_;
  std::string reply_;
  std::thread thread_;
};

void count_server_cpu(benchmark::State& state, double started) {
  const double used = Servers::get().server_cpu_ns() - started;
  state.counters["server_cpu_ns"] = benchmark::Counter(used / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1)));
}

void kept_open(benchmark::State& state, const std::string& path) {
  const auto& request = Servers::get().request;
  const int fd = connect_to(path);
  if (fd < 0) return state.SkipWithError("connect failed");
  const double started = Servers::get().server_cpu_ns();
  for (auto _ : state) {
    if (!round_trip(fd, request)) {
      state.SkipWithError("connection closed");
      break;
    }
  }
  count_server_cpu(state, started);
  ::close(fd);
}

void new_connection(benchmark::State& state, const std::string& path) {
  const auto& request = Servers::get().request;
  const double started = Servers::get().server_cpu_ns();
  for (auto _ : state) {
    const int fd = connect_to(path);
    const bool answered = fd >= 0 && round_trip(fd, request);
    if (fd >= 0) ::close(fd);
    if (!answered) {
      state.SkipWithError("not answered (refused by the peer check?)");
      break;
    }
  }
  count_server_cpu(state, started);
}

void BM_SyncConfigGet_KeptOpen(benchmark::State& state) { kept_open(state, Servers::get().daemon_path); }
void BM_RawEcho_KeptOpen(benchmark::State& state) { kept_open(state, Servers::get().echo_path); }
void BM_SyncConfigGet_NewConnection(benchmark::State& state) { new_connection(state, Servers::get().daemon_path); }
void BM_RawEcho_NewConnection(benchmark::State& state) { new_connection(state, Servers::get().echo_path); }

// Runs of the four alternate at random (initialize_interleaved), each repeated for a median.
constexpr int kRepetitions = 9;
BENCHMARK(BM_SyncConfigGet_KeptOpen)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawEcho_KeptOpen)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_SyncConfigGet_NewConnection)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawEcho_NewConnection)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void print_ratio(const vqx::testing::MedianReporter& reporter, const std::string& ours, const std::string& raw,
                 double goal) {
  const auto* a = reporter.find(ours);
  const auto* b = reporter.find(raw);
  if (a == nullptr || b == nullptr) return;
  const double a_cpu = a->counters.at("server_cpu_ns");
  const double b_cpu = b->counters.at("server_cpu_ns");
  std::printf("%-31s %7.1f us vs %-25s %7.1f us: ratio %.2fx (goal <= %.1fx); server CPU %6.1f vs %6.1f us: %.2fx\n",
              ours.c_str(), a->real_ns / 1000, raw.c_str(), b->real_ns / 1000, a->real_ns / b->real_ns, goal,
              a_cpu / 1000, b_cpu / 1000, a_cpu / b_cpu);
}

}  // namespace

int main(int argc, char** argv) {
  if (!vqx::testing::initialize_interleaved(argc, argv)) return 1;
  vqx::testing::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nMedians of %d runs:\n", kRepetitions);
  print_ratio(reporter, "BM_SyncConfigGet_KeptOpen", "BM_RawEcho_KeptOpen", 1.5);
  print_ratio(reporter, "BM_SyncConfigGet_NewConnection", "BM_RawEcho_NewConnection", 2);
  return 0;
}
