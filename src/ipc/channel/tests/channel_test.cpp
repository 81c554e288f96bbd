#include "stream/asio.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/write.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_record.h"
#include "config/paths.h"
#include "config/trusted_device_grants.h"
#include "base/base64.h"
#include "config/key_pair.h"
#include "password_security/machine_crypt.h"
#include "ipc/channel/client_connect.h"
#include "ipc/channel/config_sync.h"
#include "ipc/channel/connection.h"
#include "ipc/channel/option_change_guard.h"
#include "ipc/channel/option_exchange.h"
#include "ipc/channel/protected_listener.h"
#include "ipc/channel/request_routing.h"
#include "ipc/channel/service_task.h"
#include "ipc/data_codec.h"
#include "tls/tls_cache.h"
#include "trusted_devices/config_sync.h"
#include "stream/deadline.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/run_to_completion.h"

namespace marovane::trusted_devices {

struct TrustedDeviceStorageLockTesting {
  static void clear_poison(TrustedDeviceStorageLock& lock) {
    std::lock_guard hold(lock.mutex_);
    lock.poisoned_ = false;
  }
};

}  // namespace marovane::trusted_devices

namespace marovane::ipc {
namespace {

using trusted_devices::kStorageLockPoisoned;
using trusted_devices::trusted_device_storage_lock;
using trusted_devices::TrustedDeviceStorageLockTesting;

using ::testing::HasSubstr;

void run(asio::io_context& io, asio::awaitable<void> work) {
  asio::co_spawn(io, std::move(work), [](std::exception_ptr failure) {
    if (failure) std::rethrow_exception(failure);
  });
  io.restart();
  io.run();
}

template <typename T>
T run(asio::io_context& io, asio::awaitable<T> work) {
  std::optional<T> result;
  auto keep = [](asio::awaitable<T> inner, std::optional<T>& out) -> asio::awaitable<void> {
    out.emplace(co_await std::move(inner));
  };
  run(io, keep(std::move(work), result));
  return std::move(*result);
}

// A connection and the raw socket of its peer.
struct Pair {
  asio::io_context io;
  LocalSocket peer{io};
  std::optional<Connection> connection;
  Pair() {
    LocalSocket ours(io);
    asio::local::connect_pair(ours, peer);
    connection.emplace(std::move(ours));
  }
  void write(const std::string& bytes) { asio::write(peer, asio::buffer(bytes)); }
  static std::string frame(const std::string& payload) {
    // Payloads below 64 bytes take a one-byte header.
    return std::string(1, static_cast<char>(payload.size() << 2)) + payload;
  }
  std::string next_text() {
    auto value = run(io, connection->next());
    if (!value.ok()) return "error: " + value.error().message();
    return value.value() ? encode_data(*value.value()) : "empty";
  }
};

TEST(Connection, FramesSplitJoinedEmptyAndCut) {
  Pair pair;
  pair.write(Pair::frame("") + Pair::frame(R"({"t":"Close"})") + Pair::frame(R"({"t":"Test"})").substr(0, 5));
  EXPECT_EQ(pair.next_text(), "empty");
  EXPECT_EQ(pair.next_text(), R"({"t":"Close"})");
  pair.write(Pair::frame(R"({"t":"Test"})").substr(5));
  EXPECT_EQ(pair.next_text(), R"({"t":"Test"})");
  pair.write(Pair::frame(R"({"t":"Close"})").substr(0, 3));
  pair.peer.close();
  EXPECT_EQ(pair.next_text(), "error: bytes remaining on stream");
  EXPECT_EQ(pair.next_text(), "error: reset by the peer");
}

TEST(Connection, TimeoutKeepsAPartialFrame) {
  Pair pair;
  EXPECT_EQ(run(pair.io, pair.connection->next_timeout(0)).error().message(), "deadline has elapsed");
  const std::string frame = Pair::frame(R"({"t":"Close"})");
  pair.write(frame.substr(0, 4));
  EXPECT_EQ(run(pair.io, pair.connection->next_timeout(1)).error().message(), "deadline has elapsed");
  pair.write(frame.substr(4) + frame);
  EXPECT_EQ(pair.next_text(), R"({"t":"Close"})");
  // A frame already whole in the buffer comes back even with no time at all.
  auto buffered = run(pair.io, pair.connection->next_timeout(0));
  ASSERT_TRUE(buffered.ok());
  EXPECT_TRUE(buffered.value().has_value());
}

// The four-byte form of a frame header announcing `length` bytes.
std::string long_header(std::size_t length) {
  const auto prefix = static_cast<std::uint32_t>(length << 2 | 3);
  return {static_cast<char>(prefix), static_cast<char>(prefix >> 8), static_cast<char>(prefix >> 16),
          static_cast<char>(prefix >> 24)};
}

TEST(Connection, AFrameAnnouncedAboveTheCapClosesTheConnection) {
  {
    Pair pair;
    pair.write(long_header(kMaxIpcFrameLength));  // at the cap: waits for the body
    EXPECT_EQ(run(pair.io, pair.connection->next_timeout(1)).error().message(), "deadline has elapsed");
  }
  Pair pair;
  pair.write(long_header(kMaxIpcFrameLength + 1));
  pair.peer.shutdown(LocalSocket::shutdown_send);  // without a cap this ends as a cut frame
  EXPECT_EQ(pair.next_text(), "error: Too big packet");
  EXPECT_EQ(pair.next_text(), "error: reset by the peer");
  char byte = 0;
  boost::system::error_code error;
  pair.peer.read_some(asio::buffer(&byte, 1), error);
  EXPECT_EQ(error, asio::error::eof);  // the peer sees the connection closed
}

// Every send to a peer that has gone fails, however many come; the first failure closes the
// connection, so the next read ends it.
TEST(Connection, SendsToAPeerThatHasGoneFailAndCloseTheConnection) {
  Pair pair;
  pair.peer.close();
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Bounded only so that a send that never completes fails here instead of hanging the suite.
    auto sent = run(pair.io, vqx::stream::run_until<void>(
                                 vqx::stream::deadline_after(5000), [&] { pair.connection->socket().cancel(); },
                                 pair.connection->send(data::SyncConfig{})));
    ASSERT_FALSE(sent.ok()) << "send " << attempt;
    EXPECT_NE(sent.error().message(), "deadline has elapsed") << "send " << attempt;
  }
  EXPECT_FALSE(pair.connection->socket().is_open());
  EXPECT_EQ(pair.next_text(), "error: reset by the peer");
}

// A time-out that runs out while the connect completes, or just after it, gives either a
// connection that works or the time-out error; nothing of a finished connect is touched later
// (the sanitizer builds see a late touch of the returned call's frame).
TEST(ClientConnect, NearZeroTimeOutsGiveAWorkingConnectionOrTheTimeOut) {
  std::string folder = (std::filesystem::temp_directory_path() / "mv-connect-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string path = folder + "/ipc";
  asio::io_context io;
  asio::local::stream_protocol::acceptor acceptor(io, asio::local::stream_protocol::endpoint(path));
  acceptor.non_blocking(true);
  for (const std::uint64_t milliseconds : {0u, 1u}) {
    for (int round = 0; round < 200; ++round) {
      auto connected = run(io, connect_ipc_endpoint(path, milliseconds));
      if (connected.ok()) {
        ASSERT_TRUE(connected->socket().is_open()) << milliseconds << " ms, round " << round;
        ASSERT_TRUE(run(io, connected->send(data::Close{})).ok()) << milliseconds << " ms, round " << round;
      } else {
        ASSERT_EQ(connected.error().message(), "connect timed out: " + path) << milliseconds << " ms";
      }
      boost::system::error_code drained;
      while (!drained) acceptor.accept(drained);
    }
  }
  std::filesystem::remove_all(folder);
}

class ConfigSyncTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void TearDown() override {
    set_synced_pair_wall_clock(nullptr);
    TrustedDeviceStorageLockTesting::clear_poison(trusted_device_storage_lock());
    ConfigTestHome::TearDown();
  }

  std::string dispatch(const std::string& request) {
    Pair pair;
    auto message = decode_data(request);
    EXPECT_TRUE(message);
    run(pair.io, route_ipc_request(std::move(*message), *pair.connection));
    Connection peer(std::move(pair.peer));
    auto reply = run(pair.io, peer.next());
    return reply.ok() && reply.value() ? encode_data(*reply.value()) : "no reply";
  }
};

constexpr const char* kPush =
    R"({"t":"SyncConfig","c":[{"id":"123456789","salt":"pinch"},{"rendezvous_server":"rs.example.net"}]})";

TEST_F(ConfigSyncTest, PushIsStoredAndAnswered) {
  EXPECT_EQ(dispatch(kPush), R"({"t":"SyncConfig","c":null})");
  EXPECT_EQ(vqx::config::Config::get().salt, "pinch");
  EXPECT_THAT(dispatch(R"({"t":"SyncConfig","c":null})"), HasSubstr(R"("rendezvous_server":"rs.example.net")"));
}

// Root's grant fields as its Config2 file holds them.
std::string roots_grant_field() {
  auto fields = vqx::config::load_trusted_device_grants();
  return fields ? fields->grants : std::string("unreadable");
}

TEST_F(ConfigSyncTest, AGrantFieldOfAnotherKindFailsAfterTheSettingsWereStored) {
  EXPECT_EQ(dispatch(R"({"t":"SyncConfig","c":[{"id":"111111111","salt":"before"},)"
                     R"({"rendezvous_server":"old.example","trusted_devices_v2":"root-grants"}]})"),
            R"({"t":"SyncConfig","c":null})");
  ASSERT_EQ(roots_grant_field(), "root-grants");

  for (const char* field : {"7", R"({"a":1})"}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(dispatch(std::string(R"({"t":"SyncConfig","c":[{"id":"123456789","salt":"pinch"},)") +
                       R"({"rendezvous_server":"rs.example.net","trusted_devices_v2":)" + field + "}]}"),
              R"({"t":"SecurityConfigError","c":"Invalid trusted-device grants field"})");
    EXPECT_EQ(vqx::config::Config::get().salt, "pinch");
    EXPECT_EQ(vqx::config::config2_record().read([](const vqx::config::Config2& held) { return held.rendezvous_server; }),
              "rs.example.net");
    EXPECT_EQ(roots_grant_field(), "root-grants");
  }
  restart_process();
  EXPECT_EQ(vqx::config::Config::get().salt, "pinch");
  EXPECT_EQ(roots_grant_field(), "root-grants");
}

TEST_F(ConfigSyncTest, SettingsOutOfSyncKeepTheUsersSettingsBesideRootsGrantFields) {
  dispatch(R"({"t":"SyncConfig","c":[{"id":"111111111","salt":"before"},)"
           R"({"rendezvous_server":"old.example","trusted_devices_v2":"root-grants"}]})");
  // A password sealed to this machine reads as the sealed text in memory but opens from the
  // file: the two settings disagree until the next sync.
  const std::string word = "pass-word";
  const auto sealed = vqx::password_security::machine_crypt(
      std::span(reinterpret_cast<const std::uint8_t*>(word.data()), word.size()), true,
      vqx::config::device_key_fallback());
  ASSERT_TRUE(sealed);
  const std::string password = "00" + vqx::encode_base64(*sealed);

  EXPECT_EQ(dispatch(R"({"t":"SyncConfig","c":[{"id":"123456789","salt":"pinch","password":")" + password +
                     R"("},{"rendezvous_server":"rs.example.net","trusted_devices_v2":"user-grants"}]})"),
            R"({"t":"SecurityConfigError","c":"Trusted-device authentication settings are out of sync; )"
            R"(reconnect after configuration sync"})");
  EXPECT_EQ(vqx::config::Config::get().salt, "pinch");
  EXPECT_EQ(vqx::config::Config::get_password_storage_and_salt().storage, password);
  EXPECT_EQ(vqx::config::config2_record().read([](const vqx::config::Config2& held) { return held.rendezvous_server; }),
            "rs.example.net");
  EXPECT_EQ(roots_grant_field(), "root-grants");
}

TEST_F(ConfigSyncTest, APushThatCannotBeStoredIsAnsweredAndKeepsRootsRecords) {
  dispatch(R"({"t":"SyncConfig","c":[{"id":"111111111","salt":"before"},)"
           R"({"rendezvous_server":"old.example","trusted_devices_v2":"root-grants"}]})");
  // A Config file that cannot be opened: the store cannot write it.
  const auto config_file = vqx::config::config_file_path("");
  std::filesystem::remove(config_file);
  std::filesystem::create_directory(config_file);

  EXPECT_EQ(dispatch(R"({"t":"SyncConfig","c":[{"id":"123456789","salt":"pinch"},)"
                     R"({"rendezvous_server":"rs.example.net","trusted_devices_v2":"user-grants"}]})"),
            R"({"t":"SecurityConfigError","c":"Failed to store  config: Failed to write configuration file"})");
  EXPECT_EQ(vqx::config::Config::get().salt, "before");
  EXPECT_EQ(vqx::config::config2_record().read([](const vqx::config::Config2& held) { return held.rendezvous_server; }),
            "old.example");
  EXPECT_EQ(roots_grant_field(), "root-grants");

  // The same for the settings record.
  std::filesystem::remove(config_file);
  std::filesystem::remove(vqx::config::config_file_path("2"));
  std::filesystem::create_directory(vqx::config::config_file_path("2"));
  EXPECT_EQ(dispatch(R"({"t":"SyncConfig","c":[{"id":"123456789","salt":"pinch"},)"
                     R"({"rendezvous_server":"rs.example.net"}]})"),
            R"({"t":"SecurityConfigError","c":"Failed to read config2; skipping save: Failed to read configuration file"})");
  EXPECT_EQ(vqx::config::config2_record().read([](const vqx::config::Config2& held) { return held.rendezvous_server; }),
            "old.example");
}

TEST_F(ConfigSyncTest, PoisonedLockStoresNothing) {
  EXPECT_THROW(trusted_device_storage_lock().run([]() -> std::optional<std::string> {
    throw std::runtime_error("grant store failed");
  }),
               std::runtime_error);
  EXPECT_EQ(dispatch(kPush), std::string(R"({"t":"SecurityConfigError","c":")") + kStorageLockPoisoned + "\"}");
  EXPECT_NE(vqx::config::Config::get().salt, "pinch");
}

// Each push puts one marker in both records; every read must find the same marker in both.
TEST_F(ConfigSyncTest, EveryReadSeesBothRecordsOfOnePush) {
  constexpr int kThreads = 20;
  constexpr int kPushes = 3;
  constexpr int kReads = 10;
  auto push = [](const std::string& marker) {
    vqx::config::Config config = vqx::config::Config::get();
    config.salt = marker;
    vqx::config::Config2 config2;
    config2.rendezvous_server = marker;
    return trusted_devices::store_synced_config(std::move(config), std::move(config2));
  };
  ASSERT_EQ(push("start"), std::nullopt);

  std::atomic<int> mixed{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPushes; ++i) {
        if (push(std::to_string(t) + "." + std::to_string(i))) ++failed;
      }
    });
    threads.emplace_back([&] {
      for (int i = 0; i < kReads; ++i) {
        auto pair = read_synced_pair();
        if (!pair) {
          ++failed;
        } else if (pair->first.salt != pair->second.rendezvous_server) {
          ++mixed;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(mixed, 0);
}

TEST_F(ConfigSyncTest, UnreadableConfig2FileIsAnsweredAsInvalid) {
  dispatch(kPush);
  vqx::config::testing::write_file(vqx::config::config_file_path("2"), "rendezvous_server = [\n");
  EXPECT_EQ(dispatch(R"({"t":"SyncConfig","c":null})"),
            R"({"t":"SecurityConfigError","c":"Invalid configuration file"})");
}

// Another process stores the Config2 file as a store does: whole, by rename over the old one.
void store_as_another_process(const std::filesystem::path& path, const std::string& text) {
  const auto temporary = path.string() + ".other";
  vqx::config::testing::write_file(temporary, text);
  std::filesystem::rename(temporary, path);
}

void set_times(const std::filesystem::path& path, const timespec& modified) {
  const timespec times[2] = {modified, modified};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec modified_time(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mtim;
}

// A get answers from memory only while the file is the one last read; each rewrite below keeps
// the size and the modification time, so only the file's identity tells it apart.
TEST_F(ConfigSyncTest, GetSeesWhatAnotherProcessStored) {
  constexpr const char* kGet = R"({"t":"SyncConfig","c":null})";
  const auto path = vqx::config::config_file_path("2");
  dispatch(kPush);
  const auto file_text = [](const std::string& devices) {
    return "rendezvous_server = \"rs.example.net\"\ntrusted_devices = \"" + devices + "\"\n";
  };
  // An hour on: every file written here counts as settled.
  set_synced_pair_wall_clock([] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec += 3600;
    return now;
  });
  store_as_another_process(path, file_text("AAAA"));
  const timespec kept_time = modified_time(path);
  EXPECT_THAT(dispatch(kGet), HasSubstr("AAAA"));
  const auto held = try_read_synced_pair();
  ASSERT_TRUE(held);  // the next get is served from memory
  EXPECT_EQ(held->second.trusted_devices, "AAAA");

  for (const std::string devices : {"BBBB", "CCCC"}) {
    SCOPED_TRACE(devices);
    store_as_another_process(path, file_text(devices));
    set_times(path, kept_time);
    EXPECT_FALSE(try_read_synced_pair());
    EXPECT_THAT(dispatch(kGet), HasSubstr(devices));
    ASSERT_TRUE(try_read_synced_pair());
    EXPECT_EQ(try_read_synced_pair()->second.trusted_devices, devices);
  }

  // Under the real clock a file changed within the second is read again on every get, even
  // when rewritten in place with the same size and times.
  set_synced_pair_wall_clock(nullptr);
  store_as_another_process(path, file_text("DDDD"));
  EXPECT_THAT(dispatch(kGet), HasSubstr("DDDD"));
  EXPECT_FALSE(try_read_synced_pair());
  const timespec in_place_time = modified_time(path);
  vqx::config::testing::write_file(path, file_text("EEEE"));
  set_times(path, in_place_time);
  EXPECT_THAT(dispatch(kGet), HasSubstr("EEEE"));
}

// Which restarts a push asks for, by the one option it changes.
TEST_F(ConfigSyncTest, PushRequestsTheRestartsItsChangedOptionsNeed) {
  struct Case {
    std::string key, value;
    bool server, audio, tls;
  };
  const std::vector<Case> cases = {
      {"stop-service", "Y", true, false, false},
      {"custom-rendezvous-server", "rs.example.net", true, false, false},
      {"allow-websocket", "Y", true, false, false},
      {"disable-udp", "Y", true, false, false},
      {"api-server", "https://api.example.net", true, false, false},
      {"allow-insecure-tls-fallback", "Y", true, false, true},
      {"audio-input", "Microphone", false, true, false},
      {"voice-call-input", "Headset", false, true, false},
      {"direct-server", "Y", false, false, false},
  };
  auto push = [&](const std::string& options) {
    return dispatch(R"({"t":"SyncConfig","c":[{"id":"123456789"},{"options":{)" + options + "}}]}");
  };
  auto& signals = restart_signals();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    push("");
    signals.mediator_restart = false;
    signals.audio_restart = false;
    const auto wakeups = signals.mediator_wakeups.load();
    const auto tls_resets = signals.tls_cache_resets.load();
    vqx::tls::remember_tls_choice("https://proxy.example.net:443", vqx::tls::TlsType::PortableTls, false);

    EXPECT_EQ(push("\"" + c.key + "\":\"" + c.value + "\""), R"({"t":"SyncConfig","c":null})");
    EXPECT_EQ(vqx::config::Config::get_option(c.key), c.value);
    EXPECT_EQ(signals.mediator_restart.load(), c.server);
    EXPECT_EQ(signals.mediator_wakeups.load() - wakeups, c.server ? 1u : 0u);
    EXPECT_EQ(signals.audio_restart.load(), c.audio);
    EXPECT_EQ(signals.tls_cache_resets.load() - tls_resets, c.tls ? 1u : 0u);
    // Only a change of the insecure fallback forgets the remembered TLS choices.
    EXPECT_EQ(vqx::tls::cached_tls_type("https://proxy.example.net:443").has_value(), !c.tls);
    if (c.key == "voice-call-input") {
      EXPECT_EQ(get_voice_call_input_device(), c.value);
    }
  }
}

// Serves the bytes a peer sends on a channel until the channel ends; the replies the peer got.
std::vector<std::string> serve(const std::string& postfix, const std::string& bytes) {
  Pair pair;
  pair.write(bytes);
  pair.peer.shutdown(LocalSocket::shutdown_send);
  run(pair.io, serve_ipc_connection(std::move(*pair.connection), postfix));
  pair.connection.reset();
  Connection peer(std::move(pair.peer));
  std::vector<std::string> replies;
  for (;;) {
    auto reply = run(pair.io, peer.next());
    if (!reply.ok()) break;
    replies.push_back(reply.value() ? encode_data(*reply.value()) : "undecodable");
  }
  return replies;
}

// On "_service" an undecodable frame ends the connection; elsewhere it is skipped.
TEST_F(ConfigSyncTest, UndecodableFrameClosesOnlyTheServiceChannel) {
  const std::string bytes = Pair::frame("not json") + Pair::frame(R"({"t":"SyncConfig","c":null})");
  EXPECT_EQ(serve("_service", bytes), std::vector<std::string>{});
  const auto replies = serve("", bytes);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_THAT(replies[0], HasSubstr(R"({"t":"SyncConfig","c":[)"));
}

// A peer that pipelined requests without reading and left: the first reply fails and ends the
// connection's task, which would otherwise keep the descriptor for good.
TEST_F(ConfigSyncTest, APeerThatLeftWithRequestsQueuedEndsItsTask) {
  Pair pair;
  std::string requests;
  for (int i = 0; i < 200; ++i) requests += Pair::frame(R"({"t":"SyncConfig","c":null})");
  pair.write(requests);
  pair.peer.close();
  vqx::tcp::testing::run_to_completion(pair.io, serve_ipc_connection(std::move(*pair.connection), "_service"));
}

class OptionExchangeTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    vqx::config::set_ipc_root_override(home());
    std::filesystem::create_directories(std::filesystem::path(vqx::config::ipc_path("")).parent_path());
  }
  void TearDown() override {
    vqx::config::set_ipc_root_override(std::nullopt);
    ConfigTestHome::TearDown();
  }

  // Serves one request on the user's main channel with `answer`.
  static asio::awaitable<void> serve_once(asio::local::stream_protocol::acceptor& acceptor, Data answer) {
    Connection connection(co_await acceptor.async_accept(asio::use_awaitable));
    auto request = co_await connection.next();
    auto sent = co_await connection.send(answer);
    (void)request;
    (void)sent;
  }
};

// A socket folder whose mode had to be corrected may hold entries planted while it was open to
// others: the listener removes the pid file's name (here a link) before writing its own.
TEST_F(OptionExchangeTest, CorrectedSocketFolderIsScrubbedBeforeTheBind) {
  const std::string socket_path = vqx::config::ipc_path("");
  const std::filesystem::path folder = std::filesystem::path(socket_path).parent_path();
  std::filesystem::permissions(folder, std::filesystem::perms(0777));
  const std::filesystem::path elsewhere = home() / "elsewhere";
  vqx::config::testing::write_file(elsewhere, "keep");
  std::filesystem::create_symlink(elsewhere, socket_path + ".pid");

  asio::io_context io;
  auto acceptor = run(io, bind_ipc_listener(""));
  ASSERT_TRUE(acceptor.ok()) << acceptor.error().message();
  EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms(0700));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(socket_path + ".pid")));
  EXPECT_EQ(vqx::config::testing::read_file(socket_path + ".pid"), std::to_string(::getpid()));
  EXPECT_EQ(vqx::config::testing::read_file(elsewhere), "keep");
}

TEST_F(OptionExchangeTest, WithoutServerTheLocalOptionsAreUsed) {
  vqx::config::Config::set_option("direct-server", "Y");
  asio::io_context io;
  const auto options = run(io, get_options_async());
  EXPECT_EQ(options.at("direct-server"), "Y");
  const auto socks = run(io, get_socks_ws_async());
  EXPECT_FALSE(socks.first);
}

TEST_F(OptionExchangeTest, ServerAnswersAreReturnedAndStored) {
  asio::io_context io;
  asio::local::stream_protocol::acceptor acceptor(io, asio::local::stream_protocol::endpoint(vqx::config::ipc_path("")));
  asio::co_spawn(io, serve_once(acceptor, data::Options{StringMap{{"allow-websocket", "Y"}}}), asio::detached);
  const auto options = run(io, get_options_async());
  EXPECT_EQ(options, (std::map<std::string, std::string>{{"allow-websocket", "Y"}}));
  EXPECT_EQ(vqx::config::Config::get_option("allow-websocket"), "Y");

  asio::co_spawn(io, serve_once(acceptor, data::SocksWs{SocksWsPair{Socks5Server{"proxy.test:1080", "u", "p"}, "N"}}),
                 asio::detached);
  const auto socks = run(io, get_socks_ws_async());
  ASSERT_TRUE(socks.first);
  EXPECT_EQ(socks.first->proxy, "proxy.test:1080");
  EXPECT_EQ(vqx::config::Config::get_socks()->proxy, "proxy.test:1080");
  EXPECT_EQ(vqx::config::Config::get_option("allow-websocket"), "N");
}

}  // namespace
}  // namespace marovane::ipc
