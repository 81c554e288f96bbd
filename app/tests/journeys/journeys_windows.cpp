// The journeys of windows that keep their places and controls that keep working: a remote window
// closed through its title bar and opened again, over two launches, where it was each time; the
// connection-manager window inside the work area and an incoming-only main window centred, as
// the X server shows them; a remote tab's menu once a terminal window is open; and the home
// page's texts after a change of language.

#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <memory>
#include <sstream>

#include "journey_run.h"

namespace journey {
namespace {

// How far a reopened window may be from where it was.
constexpr int kWithin = 2;
// How far a centred window's frame may be from the screen's centre: a frame's height may change
// by a line as the page settles.
constexpr int kCentredWithin = 4;

// The places the --frame steps printed for a window, in order: its whole frame as the screen
// shows it.
std::vector<QRect> framesOf(const fs::path& shots, const std::string& name) {
  std::ifstream output(shots.parent_path() / "output.txt");
  std::vector<QRect> frames;
  static const QRegularExpression line(QStringLiteral(R"(^frame: (\S+) (-?\d+) (-?\d+) (\d+) (\d+) client )"));
  for (std::string text; std::getline(output, text);) {
    const QRegularExpressionMatch match = line.match(QString::fromStdString(text));
    if (!match.hasMatch() || match.captured(1).toStdString() != name) continue;
    frames.emplace_back(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt(),
                        match.captured(5).toInt());
  }
  return frames;
}

std::string describe(const QRect& frame) {
  std::ostringstream text;
  text << frame.left() << "," << frame.top() << " " << frame.width() << "x" << frame.height();
  return text.str();
}

bool near(const QRect& a, const QRect& b) {
  return std::abs(a.left() - b.left()) <= kWithin && std::abs(a.top() - b.top()) <= kWithin && a.size() == b.size();
}

// Where the user drags the remote window in the first launch: away from where it first comes up
// (centred), so that a window that is not put where it was shows.
const QPoint kMovedTo(100, 100);

// The remote window opened (and, in the first launch, dragged away), then closed through the
// window manager and opened again, twice.
Journey reopeningRemoteWindow(bool first) {
  const std::string launch = first ? "first" : "second";
  Journey journey{.steps = {"--type", "123", "--frame", "remote", "--shot", launch + "_opened"}};
  if (first) {
    const std::string to = std::to_string(kMovedTo.x()) + "," + std::to_string(kMovedTo.y());
    journey.steps.insert(journey.steps.end(), {"--move", "remote", to, "--wait", "1500", "--frame", "remote"});
  }
  for (int reopen = 1; reopen <= 2; ++reopen) {
    const std::string label = launch + "_reopened_" + std::to_string(reopen);
    journey.steps.insert(journey.steps.end(),
                         {"--close", "remote", "--wait", "1000", "--type", "123", "--frame", "remote", "--shot", label});
  }
  for (int open = 0; open < (first ? 4 : 3); ++open) journey.expected.push_back("^frame: remote ");
  journey.expected.push_back(kQuit);
  return journey;
}

// Every place the remote window came up at after the drag is the dragged one.
std::function<std::string(const fs::path&)> keptWhereDragged(bool first) {
  return [first](const fs::path& shots) -> std::string {
    std::vector<QRect> frames = framesOf(shots, "remote");
    if (first && !frames.empty()) frames.erase(frames.begin());
    if (frames.size() < 3) return "the remote window's places were not all printed";
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const QRect wanted(kMovedTo, frames.front().size());
      if (!near(frames[i], wanted)) {
        return "the remote window came up at " + describe(frames[i]) + " instead of " + describe(wanted) + " (" +
               std::to_string(i) + " reopenings into the " + (first ? "first" : "second") + " launch)";
      }
    }
    return {};
  };
}

// Closed and opened again five times: twice in the launch that dragged it, three times after a
// restart.
TEST_F(journeys, e_a_remote_window_reopened_keeps_its_place) {
  Journey launch = reopeningRemoteWindow(true);
  launch.pictures = keptWhereDragged(true);
  travel(launch);
  fs::copy_file(folder_ / "output.txt", folder_ / "output-first-launch.txt", fs::copy_options::overwrite_existing);
  if (HasFailure()) return;
  // The app again, with the places its first launch stored.
  launch = reopeningRemoteWindow(false);
  launch.pictures = keptWhereDragged(false);
  travel(launch);
}

TEST_F(journeys, e_the_connection_manager_window_in_the_corner_of_the_work_area) {
  travel({.steps = {"--await", "Accept", "--frame", "main", "--shot", "cm", "--cm"},
          .standin = {{"incoming", Json::array({{{"after_ms", 0}, {"client", incomingClient()}}})}},
          .expected = {"^seen: Accept$", "^frame: main ", kQuit},
          .pictures = [](const fs::path& shots) -> std::string {
            const std::vector<QRect> frames = framesOf(shots, "main");
            if (frames.empty()) return "no place of the connection-manager window printed";
            const QRect frame = frames.front();
            if (frame.right() != kScreenWidth - 1 || frame.top() != 0) {
              return "the connection-manager window's frame lies at " + describe(frame) +
                     ", not in the top-right corner of the screen";
            }
            return {};
          }});
}

TEST_F(journeys, e_an_incoming_only_main_window_comes_up_centred) {
  travel({.steps = {"--frame", "main", "--shot", "home"},
          .standin = {{"build-flags", {{"incoming-only", true}}}},
          .expected = {"^frame: main ", kQuit},
          .pictures = [](const fs::path& shots) -> std::string {
            const std::vector<QRect> frames = framesOf(shots, "main");
            if (frames.empty()) return "no place of the main window printed";
            const QRect frame = frames.front();
            const QPoint off = frame.center() - QRect(0, 0, kScreenWidth, kScreenHeight).center();
            if (std::abs(off.x()) > kCentredWithin || std::abs(off.y()) > kCentredWithin) {
              return "the main window's frame lies at " + describe(frame) + ", not centred on the screen";
            }
            return {};
          }});
}

// Its menu is the remote window's own, with the session's entries, not the terminal window's.
TEST_F(journeys, e_a_remote_tab_menu_once_a_terminal_window_is_open) {
  travel({.steps = {"--type", "123", "--front", "remote", "--menu", "Control Actions", "--click", "Terminal (beta)",
                    "--type-terminal", "echo journey-$((6*7))\\r", "--right-click", "123", "--await", "Copy Fingerprint",
                    "--shot", "tab_menu"},
          .expected = {"^seen: Copy Fingerprint$", "^terminal: journey-42$", kQuit}});
}

// The language chosen in the settings: back on the home page, its texts and the tab bar's tooltip
// read in it, without a restart.
TEST_F(journeys, e_a_language_change_reaches_the_home_page) {
  const Json texts = {{"Home", "Inicio"},
                      {"Settings", "Ajustes"},
                      {"Your Desktop", "Tu escritorio"},
                      {"desk_tip", "Se puede acceder a tu escritorio con este ID y contrasena."},
                      {"One-time Password", "Contrasena de un solo uso"},
                      {"Control Remote Desktop", "Controlar escritorio remoto"},
                      {"Enter Remote ID", "Introduce el ID remoto"},
                      {"Connect", "Conectar"},
                      {"Recent sessions", "Sesiones recientes"}};
  travel({.steps = {"--texts", "--settings", "general", "--click", "Language", "--key", "Down", "--key", "Enter", "--wait",
                    "1000", "--click", "Inicio", "--texts", "--shot", "home"},
          .standin = {{"languages", Json::array({{{"code", "es"}, {"name", "Espanol"}, {"texts", texts}}})}},
          .expected = {"^text: Your Desktop$", "^text: Connect$", "^step \\d+: --click Inicio$", "^text: Inicio$",
                       "^tooltip: Ajustes$", "^text: Tu escritorio$", "^text: Se puede acceder", "^tooltip: Ajustes$",
                       "^text: Contrasena de un solo uso$", "^text: Controlar escritorio remoto$",
                       "^text: Introduce el ID remoto$", "^text: Conectar$", "^text: Sesiones recientes$", kQuit}});
}

}  // namespace
}  // namespace journey
