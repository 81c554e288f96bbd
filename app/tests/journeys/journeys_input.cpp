// The remote view's input on a real display: mouse and keyboard input made through the X server's
// test extension over the peer's image, as a user's hand makes it, and what the stand-in core's
// journal shows the peer was sent. Whatever the pointer or the focus does, nothing stays held on
// the peer. And the toolbar's monitor submenu, which a choice closes.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "journey_run.h"

namespace journey {
namespace {

// While it lives, the snapshot tool's app has the stand-in core keep its journal in the file.
class JournalFile {
 public:
  explicit JournalFile(const fs::path& path) { ::setenv("MAROVANE_STANDIN_JOURNAL", path.c_str(), 1); }
  ~JournalFile() { ::unsetenv("MAROVANE_STANDIN_JOURNAL"); }
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;
};

// "" when the last of `events` (each "down" or "up") is an up that follows a down, else what the
// peer was left with.
std::string endsReleased(const std::vector<std::string>& events, const std::string& what) {
  if (events.empty()) return what + " never went to the peer";
  if (std::find(events.begin(), events.end(), "down") == events.end()) return what + " never went down on the peer";
  if (events.back() != "up") return what + " stayed down on the peer";
  return {};
}

// A right-button drag from the image out of the window, released there, and the pointer back on
// the image: the peer gets the button's up at the release, before the pointer's next move.
TEST_F(journeys, e_a_right_button_released_out_of_the_window_goes_up_on_the_peer) {
  const JournalFile journal(journalFile());
  travel({.steps = {"--type", "123", "--front", "remote", "--x-input",
                    "move 0.5 0.5; move 0.55 0.5; press right; move 0.75 0.5; move 0.98 0.5; move-out; release right; "
                    "move 0.5 0.5",
                    "--shot", "released"},
          .expected = {"^field: 123$", "^front: remote painted$", "^x-input: .* done$", kQuit},
          .pictures = peerPatternOnScreen});
  // The right button's downs and ups, and the moves without a button after its first down.
  std::vector<std::string> right;
  for (const Json& call : journalCalls("session_send_mouse")) {
    const Json message = Json::parse(call.value("msg", ""), nullptr, false);
    if (message.is_discarded() || !message.contains("buttons")) continue;
    if (message.value("buttons", "") == "right") {
      right.push_back(message.value("type", ""));
    } else if (!right.empty() && message.value("type", "") == "" && right.back() != "moved without it") {
      right.push_back("moved without it");
    }
  }
  const auto back = std::find(right.begin(), right.end(), "moved without it");
  EXPECT_NE(back, right.end()) << "no move without the button reached the peer";
  EXPECT_EQ(endsReleased(std::vector<std::string>(right.begin(), back), "the right button"), "")
      << "before the pointer came back";
}

// A key held on the image (clicked first, as a user gives it the keyboard) long enough for the
// server to repeat it, while the window loses the focus to the main window, and let go of there:
// the peer gets the key's down and a down for each repeat, and one up at the end. Among the
// repeats comes a lone release, as Qt reads a repeat whose press reaches it late on a busy
// machine: the key is still down, and that release goes nowhere.
TEST_F(journeys, e_a_key_held_as_the_window_loses_the_focus_goes_up_on_the_peer) {
  const JournalFile journal(journalFile());
  travel({.steps = {"--type", "123", "--front", "remote", "--x-input",
                    "move 0.5 0.5; press left; release left; key-down a; repeats 3; key-up-sent a; repeats 2", "--front",
                    "main", "--x-input", "key-up a", "--shot", "focus_lost"},
          .expected = {"^field: 123$", "^front: remote painted$", "^x-input: .*repeats 2 done$", "^front: main painted$",
                       "^x-input: key-up a done$", kQuit}});
  std::vector<std::string> a;
  for (const Json& call : journalCalls("session_handle_ui_key_event")) {
    if (call.value("usbHid", 0) == 4) a.push_back(call.value("downOrUp", false) ? "down" : "up");
  }
  EXPECT_EQ(endsReleased(a, "the A key"), "");
  EXPECT_GE(std::count(a.begin(), a.end(), "down"), 6) << "the key's down and its repeats";
  EXPECT_EQ(std::count(a.begin(), a.end(), "up"), 1) << "a repeat went up on the peer";
}

// The toolbar's monitor submenu of a peer with two displays: choosing the second closes the
// submenu with the choice, and the tab shows that display.
TEST_F(journeys, e_a_monitor_chosen_in_the_submenu_closes_it) {
  const JournalFile journal(journalFile());
  const Json display = {{"x", 0}, {"y", 0}, {"width", 1280}, {"height", 720}};
  Json second = display;
  second["x"] = 1280;
  travel({.steps = {"--type", "123", "--front", "remote", "--menu", "Select Monitor", "--click", "Monitor 2", "--texts",
                    "--shot", "second_display"},
          .standin = {{"peer", {{"displays", Json::array({display, second})}}}},
          .expected = {"^front: remote painted$", "^menu: ", "^step [0-9]+: --texts$", kQuit}});
  std::ifstream output(folder_ / "output.txt");
  bool listed = false;
  for (std::string line; std::getline(output, line);) {
    if (line.find("--texts") != std::string::npos) listed = true;
    if (line.rfind("step ", 0) == 0 && line.find("--shot") != std::string::npos) break;
    if (listed) {
      EXPECT_EQ(line.find("Monitor 1"), std::string::npos) << "the submenu is still open: " << line;
    }
  }
  EXPECT_TRUE(listed);
  const std::vector<Json> switched = journalCalls("session_switch_display");
  ASSERT_FALSE(switched.empty());
  EXPECT_EQ(switched.back()["value"], Json::array({1}));
}

}  // namespace
}  // namespace journey
