// Journeys of the app executable itself, started and ended as a user or the system does it: a
// second launch while the app runs hands its link to it, a link of the scheme alone shows the
// main window, the installer ends by its Cancel and by its title bar's close, and SIGTERM with a
// session open ends through the app's ordered quit.

#include <signal.h>

#include <cstdlib>
#include <regex>

#include "journey_run.h"

namespace journey {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRemoteTitle = "123 - Remote Desktop - Marovane";
// A launch that hands over needs no core and no window.
constexpr auto kHandOverLimit = 20s;

auto titled(const std::string& title, pid_t pid) {
  return [title, pid](const ShownWindow& window) { return window.pid == pid && window.title == title; };
}

auto ofProcess(pid_t pid) {
  return [pid](const ShownWindow& window) { return window.pid == pid; };
}

std::string where(const ShownWindow& window) {
  return window.title + " at " + std::to_string(window.x) + "," + std::to_string(window.y) + " " +
         std::to_string(window.width) + "x" + std::to_string(window.height);
}

// The peer's picture, its four quadrants, somewhere on the screen.
bool peerPatternIn(const QImage& screen) {
  for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}) {
    if (shareOf(screen, colour) < 0.02) return false;
  }
  return true;
}

// The frame the app stored for the window kind: its line in the options file of the HOME, whose
// value is the position's JSON in a TOML string.
std::optional<std::pair<double, double>> storedOffset(const fs::path& home, const std::string& key) {
  std::ifstream file(home / "Library/Preferences/com.tolbryn.Marovane/Marovane_options.toml");
  std::string line;
  std::smatch found;
  while (std::getline(file, line)) {
    // A literal string ('...') holds the text as it is; a basic one ("...") escapes quotes.
    if (!std::regex_match(line, found, std::regex(key + R"re( = (['"])(.*)\1\s*)re"))) continue;
    const std::string text = found[1].str() == "'" ? found[2].str()
                                                   : std::regex_replace(found[2].str(), std::regex(R"re(\\(["\\]))re"), "$1");
    const Json position = Json::parse(text, nullptr, false);
    if (!position.is_object() || !position["offsetWidth"].is_number() || !position["offsetHeight"].is_number()) break;
    return std::pair{position["offsetWidth"].get<double>(), position["offsetHeight"].get<double>()};
  }
  return std::nullopt;
}

TEST_F(journeys, e_a_second_launch_hands_its_link_to_the_running_app) {
  openDisplay();
  std::unique_ptr<Process> first = launchApp({});
  const std::optional<ShownWindow> main = awaitWindow(titled("Marovane", first->pid()), {first.get()});
  ASSERT_TRUE(main) << "no main window";
  saw("shown: " + where(*main));
  screenShows("first_app", painted(*main), *first);

  const Clock::time_point launched = Clock::now();
  std::unique_ptr<Process> second = launchApp({"marovane://connection/new/123"});
  const Ending handedOver = second->waitForEnd(launched + kHandOverLimit);
  saw("second launch: " + handedOver.describe() + " after " +
      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched).count()) + " ms");
  const std::optional<ShownWindow> remote = awaitWindow(titled(kRemoteTitle, first->pid()), {first.get()});
  if (remote) saw("shown in the first app: " + where(*remote));
  saw("apps running: " + std::to_string(appsRunning()));
  if (screenShows("remote_in_the_first_app", peerPatternIn, *first)) saw("screen: the peer's picture");

  const Ending ending = signalled(*first, SIGTERM);
  conclude(ending,
           {"^shown: Marovane at ", "^second launch: exit code 0 after ", "^shown in the first app: 123 - Remote Desktop",
            "^apps running: 1$", "^screen: the peer's picture$"},
           first->output() + second->output());
}

TEST_F(journeys, e_a_link_with_the_scheme_alone_shows_the_main_window) {
  openDisplay();
  std::unique_ptr<Process> app = launchApp({"marovane://"});
  const std::optional<ShownWindow> main = awaitWindow(titled("Marovane", app->pid()), {app.get()});
  if (main) {
    saw("shown: " + where(*main));
    if (screenShows("main_window", painted(*main), *app)) saw("painted: Marovane");
  }
  const Ending ending = signalled(*app, SIGTERM);
  conclude(ending, {"^shown: Marovane at ", "^painted: Marovane$"}, app->output());
}

// The window's frame centred on the journey's screen, within a pixel of rounding.
bool centredWithItsFrame(const ShownWindow& window) {
  const int frameWidth = window.frameLeft + window.width + window.frameRight;
  const int frameHeight = window.frameTop + window.height + window.frameBottom;
  return std::abs(2 * (window.x - window.frameLeft) + frameWidth - kScreenWidth) <= 2 &&
         std::abs(2 * (window.y - window.frameTop) + frameHeight - kScreenHeight) <= 2;
}

// The title bar's close of the install window, clicked where the window manager draws it.
TEST_F(journeys, e_the_installer_ends_by_its_title_bar_close) {
  openDisplay();
  std::unique_ptr<Process> app = launchApp({"--install"});
  const std::optional<ShownWindow> installer = awaitWindow(ofProcess(app->pid()), {app.get()});
  ASSERT_TRUE(installer) << "no install window";
  saw("shown: " + where(*installer));
  screenShows("installer", painted(*installer), *app);
  // The window settles centred with its frame once the frame is known; the close is clicked
  // where it then is, not where the window first showed.
  const std::optional<ShownWindow> settled = awaitWindow(
      [&](const ShownWindow& window) { return window.id == installer->id && centredWithItsFrame(window); }, {app.get()});
  ASSERT_TRUE(settled) << "the install window did not settle centred";
  step("click the title bar's close");
  const auto [x, y] = closeButtonOf(*settled);
  user_->click(x, y);
  const Ending ending = app->waitForEnd(Clock::now() + kQuitLimit);
  conclude(ending, {"^shown: "}, app->output());
}

TEST_F(journeys, e_the_installer_ends_by_its_cancel) {
  // The run ends by the click itself: the tool's own quit never comes.
  travel({.steps = {"--shot", "installer", "--click", "Cancel", "--install"},
          .expected = {"^shot: installer [1-9]", "^step 2: --click Cancel$"},
          .unexpected = {R"(^step \d+: save the shown windows$)", kQuit}});
}

// SIGTERM with a session open: the remote window, moved by its title bar, is stored where it was,
// the session ends with the core and the app ends with 0.
TEST_F(journeys, e_sigterm_with_a_session_open_stores_its_window) {
  openDisplay();
  std::unique_ptr<Process> app = launchApp({"marovane://connection/new/123"});
  std::optional<ShownWindow> remote = awaitWindow(titled(kRemoteTitle, app->pid()), {app.get()});
  ASSERT_TRUE(remote) << "no remote window";
  saw("shown: " + where(*remote));
  // Dragged once the window is up, as a user sees it: its session's picture painted.
  screenShows("remote", peerPatternIn, *app);
  // The window settles its place once its frame is known, at its first expose: centred with its
  // frame. The drag starts from there, as a user's would.
  remote = awaitWindow([&](const ShownWindow& window) { return window.id == remote->id && centredWithItsFrame(window); },
                       {app.get()});
  ASSERT_TRUE(remote) << "the remote window did not settle centred";
  step("drag the remote window by its title bar");
  const auto [fromX, fromY] = titleBarOf(*remote);
  const int movedX = remote->x - 150;
  const int movedY = remote->y + 90;
  user_->drag(fromX, fromY, fromX - 150, fromY + 90);
  remote = awaitWindow([&](const ShownWindow& window) { return window.id == remote->id && window.x == movedX && window.y == movedY; },
                       {app.get()});
  if (remote) saw("moved: " + where(*remote));
  screenShows("moved_remote", peerPatternIn, *app);

  const Ending ending = signalled(*app, SIGTERM);
  if (remote) {
    const std::optional<std::pair<double, double>> stored = storedOffset(home(), "wm_RemoteDesktop");
    // The client area's corner or the frame's, as the window keeps it; within 2 px of where it was.
    const auto near = [&](int x, int y) {
      return stored && std::abs(stored->first - x) <= 2 && std::abs(stored->second - y) <= 2;
    };
    if (near(remote->x, remote->y) || near(remote->x - remote->frameLeft, remote->y - remote->frameTop)) {
      saw("stored where it was");
    } else {
      saw("stored: " + (stored ? std::to_string(stored->first) + "," + std::to_string(stored->second) : "nothing"));
    }
  }
  if (!journalCalls("session_close").empty()) saw("the session ended with the core");
  conclude(ending, {"^moved: 123 - Remote Desktop", "^stored where it was$", "^the session ended with the core$"},
           app->output());
}

}  // namespace
}  // namespace journey
