// The peer's terminals: a real shell in a pseudo-terminal per terminal of a terminal session, its
// output as "data" events, its size, its exit, and shells kept while "terminal-persistent" is on.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "base/base64.h"
#include "generated_bridge/marovane_exports.h"
#include "libmarovane_test_controls.h"
#include "session_test_core.h"

namespace marovane::standin::testing {
namespace {

// A real shell answers in its own time; each wait gives up after a few seconds.
constexpr auto kShellLimit = std::chrono::seconds(5);

class TerminalShellsTest : public SessionCoreTest {
 protected:
  void SetUp() override {
    SessionCoreTest::SetUp();
    root = std::filesystem::temp_directory_path() / ("standin_shell_root_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "token.txt") << "t0k3n-7531";
  }
  void TearDown() override {
    SessionCoreTest::TearDown();
    std::filesystem::remove_all(root);
  }
  void usePeer(bool persistent) {
    configure(Json{{"peer",
                    {{"fps", 0},
                     {"file_root", root.string()},
                     {"toggles", {{"terminal-persistent", persistent}}}}}}
                  .dump());
  }
  std::int64_t startTerminalSession(const TestSession& s, const std::string& peer = "777") {
    addSession(s, peer, false, false, false, false, /*terminal=*/true);
    const std::int64_t stream = start(s, peer);
    mvtest_advance_clock(0);
    takeItems(stream);  // the opening events
    return stream;
  }
  void call(const std::function<void(std::int64_t)>& operation) {
    const std::int64_t port = newPort();
    operation(port);
    EXPECT_EQ(asyncAnswer(port), nullptr);
  }
  void open(const TestSession& s, std::int32_t id, std::uint32_t rows = 24, std::uint32_t cols = 80) {
    call([&](std::int64_t p) { wire_session_open_terminal(p, s.wire(), id, rows, cols); });
  }
  void type(const TestSession& s, std::int32_t id, const std::string& text) {
    call([&](std::int64_t p) { wire_session_send_terminal_input(p, s.wire(), id, wireText(text)); });
  }
  // The terminal events of the stream until one satisfies `done` (which sees them all so far).
  std::vector<Json> eventsUntil(std::int64_t stream, const std::function<bool(const std::vector<Json>&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kShellLimit;
    while (true) {
      for (const Json& item : takeItems(stream)) {
        if (item.is_array() && item[0] == 0) {
          Json event = Json::parse(item[1].get<std::string>());
          if (event["name"] == "terminal_response") events.push_back(std::move(event));
        }
      }
      if (done(events) || std::chrono::steady_clock::now() > deadline) return events;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Everything the terminal printed so far.
  static std::string output(const std::vector<Json>& events, std::int32_t id) {
    std::string text;
    for (const Json& event : events) {
      if (event["type"] != "data" || event["terminal_id"] != id) continue;
      const auto bytes = vqx::decode_base64(event["data"].get<std::string>());
      if (bytes) text.append(bytes->begin(), bytes->end());
    }
    return text;
  }
  std::string waitForOutput(std::int64_t stream, std::int32_t id, const std::string& needle) {
    return output(eventsUntil(stream, [&](const auto& all) { return output(all, id).find(needle) != std::string::npos; }),
                  id);
  }
  static const Json* find(const std::vector<Json>& events, const char* type, std::int32_t id) {
    for (const Json& event : events) {
      if (event["type"] == type && event["terminal_id"] == id) return &event;
    }
    return nullptr;
  }

  std::filesystem::path root;
  std::vector<Json> events;
};

TEST_F(TerminalShellsTest, AShellRunsInThePeersHomeWithTheTerminalsSize) {
  usePeer(false);
  const TestSession s = session(1);
  const std::int64_t stream = startTerminalSession(s);
  open(s, 1, 24, 80);
  type(s, 1, "cat token.txt; echo; echo $TERM; stty size\r");
  std::string text = waitForOutput(stream, 1, "24 80");
  const Json* opened = find(events, "opened", 1);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ((*opened)["success"], true);
  EXPECT_NE(text.find("t0k3n-7531"), std::string::npos);
  EXPECT_NE(text.find("xterm-256color"), std::string::npos);

  call([&](std::int64_t p) { wire_session_resize_terminal(p, s.wire(), 1, 30, 100); });
  type(s, 1, "stty size\r");
  EXPECT_NE(waitForOutput(stream, 1, "30 100").find("30 100"), std::string::npos);

  type(s, 1, "exit 3\r");
  eventsUntil(stream, [](const auto& all) { return find(all, "closed", 1) != nullptr; });
  const Json* closed = find(events, "closed", 1);
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ((*closed)["exit_code"], 3);
}

TEST_F(TerminalShellsTest, OutputIsNeverSplitInsideACharacter) {
  usePeer(false);
  const TestSession s = session(1);
  const std::int64_t stream = startTerminalSession(s);
  open(s, 1);
  // Far more than one read of two-byte characters, then a mark.
  type(s, 1, "i=0; while [ $i -lt 3000 ]; do printf '\xC3\xA9'; i=$((i+1)); done; echo; echo DO\"\"NE\r");
  waitForOutput(stream, 1, "DONE\r\n");
  for (const Json& event : events) {
    if (event["type"] != "data") continue;
    const auto bytes = vqx::decode_base64(event["data"].get<std::string>());
    ASSERT_TRUE(bytes.has_value());
    ASSERT_FALSE(bytes->empty());
    EXPECT_NE(bytes->front() & 0xC0, 0x80) << "an event starts inside a character";
  }
}

TEST_F(TerminalShellsTest, OnlyTerminalSessionsHaveTerminals) {
  usePeer(false);
  const TestSession s = session(1);
  addSession(s, "777");
  const std::int64_t stream = start(s, "777");
  mvtest_advance_clock(0);
  takeItems(stream);
  open(s, 1);
  EXPECT_TRUE(takeItems(stream).empty());
}

TEST_F(TerminalShellsTest, PersistentShellsOutliveTheirSessionAndReplayWhatTheyPrinted) {
  usePeer(true);
  const TestSession first = session(1);
  const std::int64_t stream = startTerminalSession(first);
  open(first, 1);
  open(first, 2);
  type(first, 1, "echo MA\"\"RK1\r");
  waitForOutput(stream, 1, "MARK1\r\n");
  call([&](std::int64_t p) { wire_session_close(p, first.wire()); });

  events.clear();
  const TestSession second = session(2);
  const std::int64_t again = startTerminalSession(second);
  open(second, 1);
  const std::string replayed = waitForOutput(again, 1, "MARK1");
  const Json* opened = find(events, "opened", 1);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ((*opened)["replay_terminal_output"], true);
  EXPECT_EQ((*opened)["persistent_sessions"], Json::array({2}));
  EXPECT_NE(replayed.find("MARK1"), std::string::npos);

  // A shell the user closed is gone; with the toggle off, the session's shells go with it.
  call([&](std::int64_t p) { wire_session_close_terminal(p, second.wire(), 1); });
  open(second, 2);
  call([&](std::int64_t p) { wire_session_toggle_option(p, second.wire(), wireText("terminal-persistent")); });
  call([&](std::int64_t p) { wire_session_close(p, second.wire()); });
  events.clear();
  const TestSession third = session(3);
  const std::int64_t last = startTerminalSession(third);
  open(third, 7);
  eventsUntil(last, [](const auto& all) { return find(all, "opened", 7) != nullptr; });
  ASSERT_NE(find(events, "opened", 7), nullptr);
  EXPECT_EQ((*find(events, "opened", 7))["persistent_sessions"], Json::array());
}

}  // namespace
}  // namespace marovane::standin::testing
