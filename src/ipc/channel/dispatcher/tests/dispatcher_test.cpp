#include "stream/asio.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/connect_pair.hpp>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/base64.h"
#include "config/config.h"
#include "config/local/local_config.h"
#include "config/settings_map.h"
#include "config/temporary_password/temporary_password.h"
#include "ipc/channel/dispatcher/close_sequence.h"
#include "ipc/channel/dispatcher/dispatcher.h"
#include "hwcodec/hwcodec_config.h"
#include "ipc/channel/dispatcher/ipc_services.h"
#include "ipc/channel/dispatcher/option_helpers.h"
#include "ipc/channel/dispatcher/password_checks.h"
#include "ipc/channel/dispatcher/process_tables.h"
#include "ipc/channel/option_change_guard.h"
#include "ipc/data_codec.h"
#include "platform/testing/manual_clock.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ipc {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using vqx::config::Config;

const std::vector<std::string> kAllTargets = {"libmarovane::ipc", "libmarovane::rendezvous_mediator",
                                              "libmarovane::server::audio_service",
                                              "libmarovane::server::input_service", "vqx_common::config"};

template <typename T>
T run(asio::io_context& io, asio::awaitable<T> work) {
  std::optional<T> result;
  auto keep = [](asio::awaitable<T> inner, std::optional<T>& out) -> asio::awaitable<void> {
    out.emplace(co_await std::move(inner));
  };
  asio::co_spawn(io, keep(std::move(work), result), [](std::exception_ptr failure) {
    if (failure) std::rethrow_exception(failure);
  });
  io.restart();
  io.run();
  return std::move(*result);
}

void run(asio::io_context& io, asio::awaitable<void> work) {
  asio::co_spawn(io, std::move(work), [](std::exception_ptr failure) {
    if (failure) std::rethrow_exception(failure);
  });
  io.restart();
  io.run();
}

class DispatcherTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    platform::set_clock(&clock_);
  }
  void TearDown() override {
    ipc_services() = IpcServices{};
    {
      auto& tables = process_tables();
      std::lock_guard lock(tables.switch_sides_confirmations_mutex);
      tables.switch_sides_confirmations.clear();
    }
    platform::set_clock(nullptr);
    ConfigTestHome::TearDown();
  }

  // Dispatches one request on a fresh connection; the reply's JSON, or "no reply" when the
  // dispatcher sent nothing.
  std::string dispatch(const std::string& request) {
    asio::io_context io;
    LocalSocket ours(io);
    LocalSocket peer_socket(io);
    asio::local::connect_pair(ours, peer_socket);
    Connection connection(std::move(ours));
    auto message = decode_data(request);
    EXPECT_TRUE(message) << request;
    run(io, handle_ipc_data(std::move(*message), connection));
    if (peer_socket.available() == 0) return "no reply";
    Connection peer(std::move(peer_socket));
    auto reply = run(io, peer.next());
    return reply.ok() && reply.value() ? encode_data(*reply.value()) : "undecodable reply";
  }

  platform::testing::ManualClock clock_;
};

TEST(PublicKeyFingerprint, GroupsOfFourLowerCaseDigits) {
  struct Case {
    std::vector<std::uint8_t> key;
    std::string fingerprint;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{0x01, 0xAB, 0xFF}, "01ab ff"},
      {{0x01, 0xAB}, "01ab"},
      {{0xDE, 0xAD, 0xBE, 0xEF, 0x00}, "dead beef 00"},
  };
  for (const auto& c : cases) EXPECT_EQ(public_key_fingerprint(c.key), c.fingerprint);
  EXPECT_EQ(public_key_fingerprint(std::vector<std::uint8_t>(32, 0x11)).size(), 16u * 4 + 15);
}

TEST_F(DispatcherTest, PasswordChecksWithPresetAndStoredForms) {
  const std::string stored_salt = Config::get_salt();
  auto& hard = vqx::config::hard_settings();

  // No preset, nothing stored: only an empty candidate is no change.
  EXPECT_FALSE(decode_password_storage("", stored_salt, false));
  EXPECT_TRUE(check_permanent_password("anything"));
  EXPECT_FALSE(check_permanent_password(""));

  // A plain preset without a salt: hashed with the stored salt.
  hard.set("password", "preset-pw");
  auto preset = decode_password_storage("", stored_salt, false);
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->first, vqx::config::hash_permanent_password("preset-pw", stored_salt));
  EXPECT_EQ(preset->second, stored_salt);
  EXPECT_FALSE(check_permanent_password("preset-pw"));
  EXPECT_FALSE(check_permanent_password(""));
  EXPECT_TRUE(check_permanent_password("other"));

  // A hashed preset with its own salt: the preset's hash and salt.
  const auto hash = vqx::config::hash_permanent_password("preset-pw", "presetsalt");
  hard.set("password", "00" + vqx::encode_base64(hash));
  hard.set("salt", "presetsalt");
  preset = decode_password_storage("", stored_salt, false);
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->first, hash);
  EXPECT_EQ(preset->second, "presetsalt");
  EXPECT_FALSE(check_permanent_password("preset-pw"));
  EXPECT_TRUE(check_permanent_password("other"));
  hard.set("password", "00" + vqx::encode_base64(std::vector<std::uint8_t>(31, 1)));
  EXPECT_FALSE(decode_password_storage("", stored_salt, false));

  // A stored form: every candidate is a change to check.
  ASSERT_TRUE(Config::set_permanent_password("stored-pw"));
  const auto stored = Config::get_password_storage_and_salt();
  auto decoded = decode_password_storage(stored.storage, stored.salt, false);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->first, vqx::config::hash_permanent_password("stored-pw", stored.salt));
  EXPECT_EQ(decoded->second, stored.salt);
  EXPECT_TRUE(check_permanent_password("stored-pw"));
  EXPECT_TRUE(check_permanent_password(""));
}

TEST_F(DispatcherTest, HwCodecRequestAnswersTheReadyConfiguration) {
  EXPECT_EQ(dispatch(R"({"t":"HwCodecConfig","c":null})"), R"({"t":"HwCodecConfig","c":null})");
  using quarn::hwcodec::CodecFormat;
  using quarn::hwcodec::HwDeviceType;
  std::optional<quarn::hwcodec::HwCodecConfig> ready;
  std::vector<std::string> stored;
  ipc_services().get_hwcodec_config = [&] { return ready; };
  ipc_services().set_hwcodec_config = [&](const std::string& json) { stored.push_back(json); };
  EXPECT_EQ(dispatch(R"({"t":"HwCodecConfig","c":null})"), R"({"t":"HwCodecConfig","c":null})");
  ready = quarn::hwcodec::HwCodecConfig{7, {}, {{"vp9", "mc", CodecFormat::VP9, 1, HwDeviceType::Vaapi}}};
  EXPECT_EQ(dispatch(R"({"t":"HwCodecConfig","c":null})"),
            R"({"t":"HwCodecConfig","c":"{\"signature\":7,\"ram_encode\":[],\"ram_decode\":[{\"name\":\"vp9\",)"
            R"(\"format\":\"VP9\",\"priority\":1,\"hwdevice\":\"AV_HWDEVICE_TYPE_VAAPI\"}]}"})");
  // A configuration that cannot be written as JSON is answered with an empty text.
  ready->ram_encode.push_back({"\xFF", std::nullopt, CodecFormat::H264, 0, HwDeviceType::None});
  EXPECT_EQ(dispatch(R"({"t":"HwCodecConfig","c":null})"), R"({"t":"HwCodecConfig","c":""})");
  EXPECT_EQ(dispatch(R"({"t":"HwCodecConfig","c":"{}"})"), "no reply");
  EXPECT_THAT(stored, ElementsAre("{}"));
}

TEST_F(DispatcherTest, LocalOptionsWithTheirDefaults) {
  vqx::config::LocalConfig::set_option("lang", "pt");
  EXPECT_EQ(get_local_option_with_defaults("lang"), "pt-br");
  vqx::config::LocalConfig::set_option("lang", "br");
  EXPECT_EQ(get_local_option_with_defaults("lang"), "pt-br");
  vqx::config::LocalConfig::set_option("lang", "de");
  EXPECT_EQ(get_local_option_with_defaults("lang"), "de");

  // The built-in server is the public one.
  for (const char* key : {"enable-udp-punch", "enable-ipv6-punch", "enable-webrtc"}) {
    EXPECT_EQ(get_local_option_with_defaults(key), "") << key;
  }
  Config::set_option("custom-rendezvous-server", "rs.example.net");
  for (const char* key : {"enable-udp-punch", "enable-ipv6-punch", "enable-webrtc"}) {
    EXPECT_EQ(get_local_option_with_defaults(key), "N") << key;
  }
  vqx::config::LocalConfig::set_option("enable-udp-punch", "Y");
  EXPECT_EQ(get_local_option_with_defaults("enable-udp-punch"), "Y");

  EXPECT_EQ(dispatch(R"({"t":"WaylandScreencastRestoreToken","c":["enable-udp-punch","get"]})"),
            R"({"t":"WaylandScreencastRestoreToken","c":["enable-udp-punch","Y"]})");
  EXPECT_EQ(dispatch(R"({"t":"WaylandScreencastRestoreToken","c":["enable-udp-punch","clear"]})"),
            R"({"t":"WaylandScreencastRestoreToken","c":["enable-udp-punch",""]})");
  EXPECT_EQ(vqx::config::LocalConfig::get_option("enable-udp-punch"), "");
  EXPECT_EQ(dispatch(R"({"t":"WaylandScreencastRestoreToken","c":["lang","set"]})"), "no reply");
}

TEST(ParseUrlDefaultHttp, HostsOfThePublicDomain) {
  struct Case {
    const char* text;
    bool public_service;
  };
  const std::vector<Case> cases = {
      {"rs.tolbryn.com:21116", true},
      {"rs.tolbryn.com", true},
      {"tolbryn.com", true},
      {"rs.tolbryn.com.:21116", true},
      {"https://api.tolbryn.com/path", true},
      {"RS.Tolbryn.COM:21116", true},
      {"nottolbryn.com:21116", false},
      {"tolbryn.com.example.net", false},
      {"rs.example.net:21116", false},
      {"192.168.1.2:21116", false},
      {"", false},
      {"http://", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_url_default_http(c.text), c.public_service) << c.text;
}

TEST_F(DispatcherTest, ConfigGetAndSetTables) {
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["unknown",null]})"), R"({"t":"Config","c":["unknown",null]})");
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["fingerprint",null]})"), R"({"t":"Config","c":["fingerprint",null]})");
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["hide_cm",null]})"), R"({"t":"Config","c":["hide_cm",null]})");
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["permanent-password-set",null]})"),
            R"({"t":"Config","c":["permanent-password-set","N"]})");
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["rendezvous_servers",null]})"),
            R"({"t":"Config","c":["rendezvous_servers","rs.tolbryn.com"]})");

  vqx::config::testing::LogCapture log(kAllTargets);
  Config::set_key_confirmed(true);
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["id",""]})"), "no reply");
  EXPECT_TRUE(Config::get_key_confirmed());
  EXPECT_THAT(log.texts(), Contains("Ignoring empty id write over IPC"));
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["id","123456789"]})"), "no reply");
  EXPECT_FALSE(Config::get_key_confirmed());
  EXPECT_EQ(Config::get_id(), "123456789");
  EXPECT_THAT(log.texts(), Contains("id updated"));

  log.clear();
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["unknown","value"]})"), "no reply");
  EXPECT_THAT(log.texts(), IsEmpty());

  EXPECT_EQ(dispatch(R"({"t":"Config","c":["voice-call-input","Mic"]})"), "no reply");
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["voice-call-input",null]})"),
            R"({"t":"Config","c":["voice-call-input","Mic"]})");
}

// Passwords, salts, PINs and keys go over the channel but never into a line of the log.
TEST_F(DispatcherTest, SecretsNeverReachTheLog) {
  std::vector<std::pair<std::string, bool>> jobs;
  ipc_services().run_permanent_password_job = [&](const std::string& password, bool check) {
    jobs.emplace_back(password, check);
    return vqx::Result<bool, std::string>(Config::set_permanent_password(password));
  };
  vqx::config::testing::LogCapture log(kAllTargets);
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["permanent-password","Sesame-4711"]})"),
            R"({"t":"Config","c":["permanent-password","Y"]})");
  EXPECT_THAT(jobs, ElementsAre(std::pair<std::string, bool>{"Sesame-4711", true}));
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["unlock-pin","8642"]})"), "no reply");
  EXPECT_EQ(Config::get_unlock_pin(), "8642");
  Config::set_key_confirmed(true);
  std::vector<std::string> replies;
  for (const char* name : {"temporary-password", "permanent-password-storage-and-salt", "unlock-pin", "fingerprint"}) {
    replies.push_back(dispatch(std::string(R"({"t":"Config","c":[")") + name + R"(",null]})"));
  }
  replies.push_back(dispatch(R"({"t":"ConfirmedKey","c":null})"));
  EXPECT_THAT(replies[2], HasSubstr("8642"));
  EXPECT_THAT(replies[4], HasSubstr(R"({"t":"ConfirmedKey","c":[[)"));

  const auto stored = Config::get_password_storage_and_salt();
  std::vector<std::string> secrets = {"Sesame-4711", "8642", stored.storage, stored.salt,
                                      vqx::config::temporary_password()};
  for (const auto& line : log.texts()) {
    for (const auto& secret : secrets) EXPECT_THAT(line, ::testing::Not(HasSubstr(secret))) << line;
  }
  EXPECT_THAT(log.texts(), Contains("permanent-password updated"));
  EXPECT_THAT(log.texts(), Contains("unlock-pin updated"));
}

// Without the grant module nothing is stored: each request fails the way its Part handles a
// failed job.
TEST_F(DispatcherTest, ChangesWithoutTheirGrantJobsStoreNothing) {
  const std::string salt = Config::get_salt();
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["salt","newsalt"]})"),
            R"({"t":"SecurityConfigError","c":"Salt job is not available in this build"})");
  EXPECT_EQ(Config::get_salt(), salt);
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["permanent-password","pw"]})"),
            R"({"t":"Config","c":["permanent-password","N"]})");
  EXPECT_FALSE(Config::has_permanent_password());
  EXPECT_EQ(dispatch(R"({"t":"Options","c":{"stop-service":"Y"}})"),
            R"({"t":"SecurityConfigError","c":"Trusted-device option policy is not available in this build"})");
  EXPECT_EQ(Config::get_option("stop-service"), "");

  std::vector<std::pair<std::string, bool>> salts;
  ipc_services().run_salt_job = [&](const std::string& value, bool differs) -> std::optional<std::string> {
    salts.emplace_back(value, differs);
    return std::nullopt;
  };
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["salt",")" + salt + R"("]})"), "no reply");
  EXPECT_EQ(dispatch(R"({"t":"Config","c":["salt","other"]})"), "no reply");
  EXPECT_THAT(salts, ElementsAre(std::pair<std::string, bool>{salt, false}, std::pair<std::string, bool>{"other", true}));
}

TEST_F(DispatcherTest, OptionRequestTakesTheGuardAndRepliesBeforeTheNatRetest) {
  asio::io_context io;
  LocalSocket ours(io);
  LocalSocket peer(io);
  asio::local::connect_pair(ours, peer);
  Connection connection(std::move(ours));

  std::vector<std::string> steps;
  auto& services = ipc_services();
  services.effective_options_snapshot = [](StringMap options) { return options; };
  services.trusted_device_auth_options_changed = [](const StringMap& current, const StringMap& proposed) {
    const auto value = [](const StringMap& map, const char* key) {
      const auto found = map.find(key);
      return found == map.end() ? std::string() : found->second;
    };
    return value(current, "2fa") != value(proposed, "2fa");
  };
  services.apply_trusted_device_policy = [&](const StringMap& options, bool changed) -> std::optional<std::string> {
    steps.push_back(changed ? "policy changed" : "policy unchanged");
    Config::set_options(options);
    return std::nullopt;
  };
  services.start_nat_test = [&] { steps.push_back(peer.available() > 0 ? "nat after reply" : "nat before reply"); };

  const auto wakeups = restart_signals().mediator_wakeups.load();
  auto request = decode_data(R"({"t":"Options","c":{"2fa":"abc","allow-websocket":"Y","api-server":"https://a"}})");
  run(io, handle_ipc_data(std::move(*request), connection));
  EXPECT_THAT(steps, ElementsAre("policy changed", "nat after reply"));
  EXPECT_EQ(restart_signals().mediator_wakeups.load() - wakeups, 1u);
  Connection reader(std::move(peer));
  auto reply = run(io, reader.next());
  ASSERT_TRUE(reply.ok() && reply.value());
  EXPECT_EQ(encode_data(*reply.value()), R"({"t":"Options","c":null})");
  EXPECT_EQ(Config::get_option("api-server"), "https://a");

  // The same options again: the flag is false, the mode unchanged, no restart.
  steps.clear();
  EXPECT_EQ(dispatch(R"({"t":"Options","c":{"2fa":"abc","allow-websocket":"Y","api-server":"https://a"}})"),
            R"({"t":"Options","c":null})");
  EXPECT_THAT(steps, ElementsAre("policy unchanged"));
  EXPECT_EQ(restart_signals().mediator_wakeups.load() - wakeups, 1u);

  services.apply_trusted_device_policy = [](const StringMap&, bool) -> std::optional<std::string> {
    return "Trusted-device storage lock is poisoned";
  };
  EXPECT_EQ(dispatch(R"({"t":"Options","c":{}})"),
            R"({"t":"SecurityConfigError","c":"Trusted-device storage lock is poisoned"})");
}

TEST_F(DispatcherTest, PrivacyModeKeyInOptionsSwitchesTheImplementation) {
  std::optional<std::string> installed = "mode-a";
  std::vector<std::string> installs;
  auto& services = ipc_services();
  services.privacy_mode_key = [&] { return installed; };
  services.install_privacy_mode_impl = [&](const std::string& key) {
    installs.push_back(key);
    if (key == "unknown") return false;
    installed = key;
    return true;
  };
  switch_privacy_mode_impl("mode-a");
  switch_privacy_mode_impl("mode-b");
  switch_privacy_mode_impl("unknown");
  EXPECT_THAT(installs, ElementsAre("mode-b", "unknown"));
  EXPECT_EQ(installed, "mode-b");
  // An option request without the policy still switches before it fails.
  EXPECT_THAT(dispatch(R"({"t":"Options","c":{"privacy-mode-impl-key":"mode-c"}})"), HasSubstr("SecurityConfigError"));
  EXPECT_EQ(installed, "mode-c");
}

// A second "Close" (another connection's, while the first one's process is ending) releases nothing.
TEST_F(DispatcherTest, TheAtExitReleaseRunsOncePerProcessAndWaitsForItsKeyUps) {
  vqx::config::testing::LogCapture log({"libmarovane::server::input_service"});
  std::vector<std::string> calls;
  auto& services = ipc_services();
  services.release_pressed_keys = [&](bool at_exit) { calls.push_back(at_exit ? "release at exit" : "release"); };
  services.wait_for_key_ups = [&](std::chrono::milliseconds limit) {
    calls.push_back("wait " + std::to_string(limit.count()));
    return false;
  };
  fix_key_down_timeout_at_exit();
  fix_key_down_timeout_at_exit();
  EXPECT_THAT(calls, ElementsAre("release at exit", "wait 1000"));
  EXPECT_THAT(log.texts(), ElementsAre("fix_key_down_timeout_at_exit"));
}

TEST_F(DispatcherTest, EmptyProxyRemovesTheProxyAndRestartsTheServer) {
  Config::set_socks(Socks5Server{"127.0.0.1:1080", "user", "pass"});
  EXPECT_EQ(dispatch(R"({"t":"Socks","c":null})"),
            R"({"t":"Socks","c":{"proxy":"127.0.0.1:1080","username":"user","password":"pass"}})");
  EXPECT_EQ(dispatch(R"({"t":"SocksWs","c":null})"),
            R"({"t":"SocksWs","c":[{"proxy":"127.0.0.1:1080","username":"user","password":"pass"},""]})");
  int nat_tests = 0;
  ipc_services().start_nat_test = [&] { ++nat_tests; };
  vqx::config::testing::LogCapture log(kAllTargets);
  const auto wakeups = restart_signals().mediator_wakeups.load();
  EXPECT_EQ(dispatch(R"({"t":"Socks","c":{"proxy":"","username":"x","password":"y"}})"), "no reply");
  EXPECT_FALSE(Config::get_socks());
  EXPECT_EQ(restart_signals().mediator_wakeups.load() - wakeups, 1u);
  EXPECT_THAT(log.texts(), Contains("socks updated"));
  EXPECT_THAT(log.texts(), Contains("server restart"));
  EXPECT_EQ(nat_tests, 1);  // the proxy's removal made the connection direct
  EXPECT_EQ(dispatch(R"({"t":"Socks","c":null})"), R"({"t":"Socks","c":null})");
}

TEST_F(DispatcherTest, SwitchSidesUuidIsConsumedOnceWithinTenSeconds) {
  const Uuid uuid = new_uuid_v4();
  const std::string text = uuid_text(uuid);
  auto confirm = [&] {
    auto& tables = process_tables();
    std::lock_guard lock(tables.switch_sides_confirmations_mutex);
    tables.switch_sides_confirmations["peer"] = SwitchSidesEntry{uuid, clock_.now(), false};
  };
  auto ask = [&](const char* mode, const std::string& uuid_value = "") {
    const std::string request = R"({"t":"SwitchSidesUuid","c":[")" + (uuid_value.empty() ? text : uuid_value) +
                                R"(","peer",")" + mode + R"(",null]})";
    const std::string reply = dispatch(request);
    if (reply.ends_with("true]}")) return std::string("true");
    if (reply.ends_with("false]}")) return std::string("false");
    return reply;
  };
  confirm();
  clock_.advance(std::chrono::milliseconds(9999));
  EXPECT_EQ(ask("Check"), "true");
  EXPECT_EQ(ask("Check"), "true");
  EXPECT_EQ(ask("Consume"), "true");
  EXPECT_EQ(ask("Consume"), "false");
  EXPECT_EQ(ask("Check"), "false");

  confirm();
  EXPECT_EQ(ask("Check", uuid_text(new_uuid_v4())), "false");
  EXPECT_EQ(ask("Check", "not-a-uuid"), "false");
  EXPECT_EQ(dispatch(R"({"t":"SwitchSidesUuid","c":[")" + text + R"(","peer","Check",true]})"), "no reply");
  clock_.advance(std::chrono::seconds(10));
  EXPECT_EQ(ask("Check"), "false");
  confirm();
  clock_.advance(std::chrono::seconds(10));
  EXPECT_EQ(ask("Consume"), "false");
  EXPECT_EQ(dispatch(R"({"t":"SwitchSidesUuid","c":[")" + text + R"(","peer","Check",null]})"),
            R"({"t":"SwitchSidesUuid","c":[")" + text + R"(","peer","Check",false]})");
}

TEST(Uuid, TextFormsAndVersion) {
  const Uuid uuid = new_uuid_v4();
  const std::string text = uuid_text(uuid);
  EXPECT_THAT(text, ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
  std::string simple = text;
  std::erase(simple, '-');
  for (const std::string& form : {text, simple, "{" + text + "}", "urn:uuid:" + text}) {
    EXPECT_EQ(parse_uuid(form), uuid) << form;
  }
  for (const char* bad : {"", "1234", "g2345678-1234-1234-1234-123456789012", "12345678+1234-1234-1234-123456789012"}) {
    EXPECT_FALSE(parse_uuid(bad)) << bad;
  }
}

TEST_F(DispatcherTest, SwitchSidesRequestRecordsTheUuidAndRegistersTheGrant) {
  std::promise<std::string> registered;
  ipc_services().register_switch_grant = [&](const std::string& uuid) -> std::optional<std::string> {
    registered.set_value(uuid);
    return std::nullopt;
  };
  const std::string reply = dispatch(R"({"t":"SwitchSidesRequest","c":"peer-7"})");
  const std::string text = reply.substr(std::string(R"({"t":"SwitchSidesRequest","c":")").size(), 36);
  EXPECT_EQ(registered.get_future().get(), text);
  auto& tables = process_tables();
  std::lock_guard lock(tables.pending_switch_sides_mutex);
  ASSERT_TRUE(tables.pending_switch_sides.contains("peer-7"));
  EXPECT_EQ(uuid_text(tables.pending_switch_sides["peer-7"].uuid), text);
  EXPECT_EQ(tables.pending_switch_sides["peer-7"].time, clock_.now());
}

TEST_F(DispatcherTest, TrustedDeviceJobAnswersItsResultOrItsError) {
  EXPECT_EQ(dispatch(R"({"t":"TrustedDeviceManagement","c":"List"})"),
            R"({"t":"TrustedDeviceResponse","c":{"Err":"Trusted-device job is not available in this build"}})");
  ipc_services().run_trusted_device_job = [](const TrustedDeviceCommand& command) {
    using Outcome = vqx::Result<TrustedDeviceReply, std::string>;
    if (std::holds_alternative<trusted_device::Clear>(command)) return Outcome::failure("store unreadable");
    if (std::holds_alternative<trusted_device::List>(command)) {
      return Outcome(TrustedDeviceReply(trusted_device::Devices{R"({"devices":[]})"}));
    }
    throw std::runtime_error("crashed");
  };
  EXPECT_EQ(dispatch(R"({"t":"TrustedDeviceManagement","c":"Clear"})"),
            R"({"t":"TrustedDeviceResponse","c":{"Err":"store unreadable"}})");
  EXPECT_EQ(dispatch(R"({"t":"TrustedDeviceManagement","c":"List"})"),
            R"({"t":"TrustedDeviceResponse","c":{"Ok":{"Devices":"{\"devices\":[]}"}}})");
  EXPECT_THAT(dispatch(R"({"t":"TrustedDeviceManagement","c":{"Renew":[]}})"),
              HasSubstr(R"({"t":"TrustedDeviceResponse","c":{"Err":"trusted-device job task failed: crashed"}})"));
}

TEST_F(DispatcherTest, ConnectionQueries) {
  EXPECT_EQ(dispatch(R"({"t":"ControlPermissionsRemoteModify","c":null})"),
            R"({"t":"ControlPermissionsRemoteModify","c":null})");
  auto& tables = process_tables();
  {
    std::lock_guard lock(tables.permissions_mutex);
    tables.remote_modify_permissions = {0, 2};
  }
  EXPECT_EQ(dispatch(R"({"t":"ControlPermissionsRemoteModify","c":null})"),
            R"({"t":"ControlPermissionsRemoteModify","c":true})");
  {
    std::lock_guard lock(tables.permissions_mutex);
    tables.remote_modify_permissions = {2, 1};
  }
  EXPECT_EQ(dispatch(R"({"t":"ControlPermissionsRemoteModify","c":true})"),
            R"({"t":"ControlPermissionsRemoteModify","c":false})");
  {
    std::lock_guard lock(tables.permissions_mutex);
    tables.remote_modify_permissions.clear();
  }
  {
    std::lock_guard lock(tables.video_connections_mutex);
    tables.video_connections = {false, true, false};
  }
  EXPECT_EQ(dispatch(R"({"t":"VideoConnCount","c":null})"), R"({"t":"VideoConnCount","c":2})");
  EXPECT_EQ(dispatch(R"({"t":"VideoConnCount","c":5})"), "no reply");
  {
    std::lock_guard lock(tables.video_connections_mutex);
    tables.video_connections.clear();
  }
  {
    std::lock_guard lock(tables.authorized_mutex);
    tables.authorized_connection_ids = {3};
  }
  EXPECT_EQ(dispatch(R"({"t":"HasNoActiveConns","c":null})"), R"({"t":"HasNoActiveConns","c":false})");
  EXPECT_EQ(dispatch(R"({"t":"HasNoActiveConns","c":true})"), "no reply");
  {
    std::lock_guard lock(tables.authorized_mutex);
    tables.authorized_connection_ids.clear();
  }
  {
    std::lock_guard lock(tables.online_times_mutex);
    tables.online_times = {{"a", 5}, {"b", 42}, {"c", -3}};
  }
  EXPECT_EQ(dispatch(R"({"t":"OnlineStatus","c":null})"), R"({"t":"OnlineStatus","c":[42,false]})");
  {
    std::lock_guard lock(tables.online_times_mutex);
    tables.online_times.clear();
  }
  tables.last_click_time = 11;
  EXPECT_EQ(dispatch(R"({"t":"ClickTime","c":0})"), R"({"t":"ClickTime","c":11})");
  tables.last_click_time = 0;
  EXPECT_EQ(dispatch(R"({"t":"MouseMoveTime","c":0})"), R"({"t":"MouseMoveTime","c":0})");
  EXPECT_EQ(dispatch(R"({"t":"NatType","c":null})"), R"({"t":"NatType","c":0})");
  EXPECT_EQ(dispatch(R"({"t":"ConfirmedKey","c":null})"), R"({"t":"ConfirmedKey","c":null})");
  EXPECT_EQ(dispatch(R"({"t":"ConfirmedKey","c":[[1],[2]]})"), "no reply");
}

TEST_F(DispatcherTest, DeployedAndRendezvousTestActWithoutReply) {
  std::promise<void> tested;
  ipc_services().test_rendezvous_servers = [&] { tested.set_value(); };
  EXPECT_EQ(dispatch(R"({"t":"TestRendezvousServer"})"), "no reply");
  tested.get_future().get();
  process_tables().deployed = true;
  const auto wakeups = restart_signals().mediator_wakeups.load();
  EXPECT_EQ(dispatch(R"({"t":"Deployed"})"), "no reply");
  EXPECT_FALSE(process_tables().deployed.load());
  EXPECT_EQ(restart_signals().mediator_wakeups.load() - wakeups, 1u);
}

TEST_F(DispatcherTest, VariantsLeftAloneSendNothingAndLogNothing) {
  vqx::config::testing::LogCapture log(kAllTargets);
  for (const char* request : {
           R"({"t":"InstallOption","c":null})",
           R"({"t":"Whiteboard","c":["w",["Clear",null]]})",
           R"({"t":"ChatMessage","c":{"text":"hi"}})",
           R"({"t":"Theme","c":"dark"})",
           R"({"t":"Empty"})",
           R"({"t":"SecurityConfigError","c":"x"})",
           R"({"t":"TrustedDeviceResponse","c":{"Err":"x"}})",
           R"({"t":"PrivacyModeState","c":[1,{"t":"OffByPeer"},"k"]})",
           R"({"t":"ControllingSessionCount","c":0})",
       }) {
    EXPECT_EQ(dispatch(request), "no reply") << request;
  }
  EXPECT_THAT(log.texts(), IsEmpty());
}

}  // namespace
}  // namespace marovane::ipc
