#include "session_test_core.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "generated_bridge/marovane_exports.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"

namespace marovane::standin::testing {

namespace {

struct Posts {
  std::mutex mutex;  // guards everything below: the core posts from its worker
  std::map<std::int64_t, std::vector<Json>> byPort;
  std::set<std::int64_t> closed;
};

Posts& posts() {
  static Posts instance;
  return instance;
}

bool recordPost(std::int64_t port, PortMessage* message) {
  Posts& p = posts();
  std::lock_guard lock(p.mutex);
  if (p.closed.contains(port)) return false;
  p.byPort[port].push_back(decode(message));
  return true;
}

std::int64_t nextPort = 1000;

}  // namespace

wire_uint_8_list* TestSession::wire() const {
  wire_uint_8_list* record = new_uint_8_list_0(16);
  std::string hex;
  for (char c : text) {
    if (c != '-') hex += c;
  }
  for (int i = 0; i < 16; ++i) record->ptr[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
  return record;
}

TestSession session(int number) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", number);
  return {text};
}

wire_uint_8_list* wireText(const std::string& text) {
  wire_uint_8_list* record = new_uint_8_list_0(static_cast<std::int32_t>(text.size()));
  if (!text.empty()) std::memcpy(record->ptr, text.data(), text.size());
  return record;
}

wire_int_32_list* wireInts(const std::vector<std::int32_t>& values) {
  wire_int_32_list* record = new_int_32_list_0(static_cast<std::int32_t>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) record->ptr[i] = values[i];
  return record;
}

Json decode(const PortMessage* message) {
  switch (message->kind) {
    case MV_PORT_BOOL:
      return message->value.flag != 0;
    case MV_PORT_INT32:
      return message->value.int32;
    case MV_PORT_INT64:
      return message->value.int64;
    case MV_PORT_DOUBLE:
      return message->value.real;
    case MV_PORT_STRING:
      return message->value.text;
    case MV_PORT_LIST: {
      Json list = Json::array();
      for (std::int64_t i = 0; i < message->value.list.count; ++i) list.push_back(decode(message->value.list.items[i]));
      return list;
    }
    case MV_PORT_TYPED_LIST: {
      const auto* bytes = static_cast<const std::uint8_t*>(message->value.typed.data);
      return {{"bytes", std::vector<std::uint8_t>(bytes, bytes + message->value.typed.count)}};
    }
    default:
      return nullptr;
  }
}

Json syncAnswer(WireSyncReturn result) {
  Json decoded = decode(result);
  free_WireSyncReturn(result);
  EXPECT_EQ(decoded[1], true) << decoded.dump();
  return decoded[0];
}

void SessionCoreTest::SetUp() {
  store_post_cobject(&recordPost);
  configPath_ =
      (std::filesystem::temp_directory_path() / ("standin_sessions_" + std::to_string(::getpid()) + ".json")).string();
  configure(R"({"peer": {"fps": 0}})");
}

void SessionCoreTest::TearDown() {
  mvtest_reset();
  ::unsetenv("MAROVANE_STANDIN_CONFIG");
  std::filesystem::remove(configPath_);
  mvtest_restart_core();
  Posts& p = posts();
  std::lock_guard lock(p.mutex);
  p.byPort.clear();
  p.closed.clear();
}

void SessionCoreTest::configure(const std::string& json) {
  mvtest_reset();
  std::ofstream(configPath_) << json;
  ::setenv("MAROVANE_STANDIN_CONFIG", configPath_.c_str(), 1);
  mvtest_restart_core();
  mvtest_use_manual_clock(1);
}

std::int64_t SessionCoreTest::newPort() { return ++nextPort; }

std::vector<Json> SessionCoreTest::takeItems(std::int64_t port) {
  mvtest_wait_idle();
  Posts& p = posts();
  std::lock_guard lock(p.mutex);
  std::vector<Json> items;
  for (Json& reply : p.byPort[port]) {
    EXPECT_EQ(reply[0], 0) << "a failure reply: " << reply.dump();
    items.push_back(std::move(reply[1]));
  }
  p.byPort[port].clear();
  return items;
}

void SessionCoreTest::closePort(std::int64_t port) {
  Posts& p = posts();
  std::lock_guard lock(p.mutex);
  p.closed.insert(port);
}

Json SessionCoreTest::asyncAnswer(std::int64_t port) {
  std::vector<Json> replies = takeItems(port);
  EXPECT_EQ(replies.size(), 1u);
  return replies.empty() ? Json() : replies[0];
}

std::int64_t SessionCoreTest::start(const TestSession& s, const std::string& peer) {
  const std::int64_t port = newPort();
  wire_session_start(port, s.wire(), wireText(peer));
  return port;
}

std::int64_t SessionCoreTest::startWithDisplays(const TestSession& s, const std::string& peer,
                                                const std::vector<std::int32_t>& displays) {
  const std::int64_t port = newPort();
  wire_session_start_with_displays(port, s.wire(), wireText(peer), wireInts(displays));
  return port;
}

void SessionCoreTest::addSession(const TestSession& s, const std::string& peer, bool fileTransfer, bool viewCamera,
                                 bool portForward, bool rdp, bool terminal) {
  EXPECT_EQ(
      syncAnswer(wire_session_add_sync(s.wire(), wireText(peer), fileTransfer, viewCamera, portForward, rdp, terminal,
                                       wireText(""), false, wireText("secret"), false, nullptr, wireText(""))),
      "");
}

std::uint64_t SessionCoreTest::rgbaSize(const TestSession& s, std::int32_t display) {
  return syncAnswer(wire_session_get_rgba_size(s.wire(), static_cast<uintptr_t>(display))).get<std::uint64_t>();
}

void SessionCoreTest::nextRgba(const TestSession& s, std::int32_t display) {
  syncAnswer(wire_session_next_rgba(s.wire(), static_cast<uintptr_t>(display)));
}

}  // namespace marovane::standin::testing
