// The journeys' fixture: a display of its own (Xvfb with openbox) for each journey, the snapshot
// tool run on it with the journey's steps and stand-in configuration, and the verdict on what it
// printed and saved. Every journeys_*.cpp file adds its journeys to the one suite "journeys".
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>

#include "journey_display.h"
#include "journey_process.h"
#include "journey_screen.h"
#include "journey_verdict.h"
#include "journey_windows.h"

namespace journey {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

inline constexpr auto kJourneyLimit = std::chrono::seconds(120);
inline constexpr auto kServerReadyLimit = std::chrono::seconds(20);
// How long a window of the app may take to show.
inline constexpr auto kWindowLimit = std::chrono::seconds(30);
// The app's own quit (its sessions ended with the core, its windows stored) within this.
inline constexpr auto kQuitLimit = std::chrono::seconds(30);
inline constexpr const char* kQuit = R"(^step \d+: quit$)";
// A contrast check that found texts and read every text and mark it found well.
inline constexpr const char* kReadsWell = "^contrast: [1-9][0-9]* texts and [0-9]+ marks checked, 0 low$";
// The settings tabs of an ordinary build, by the names --settings takes.
inline const char* const kSettingsTabs[] = {"general", "safety", "network", "display", "account", "about"};
// The dialogs of those tabs, by the names --dialog takes.
inline const char* const kSettingsDialogs[] = {"change-id", "ip-whitelist", "id-whitelist", "2fa", "bot", "trusted-devices",
                                        "server-settings", "proxy", "set-password"};
// The remote window's toolbar menus, by the tooltips --menu takes.
inline const char* const kToolbarMenus[] = {"Control Actions", "Display Settings", "Keyboard Settings", "Chat"};

// What the stand-in core is given to start the app in the light or dark theme, beside `more`.
inline Json themeSettings(bool dark, Json more = Json::object()) {
  more["default-settings"] = {{"theme", dark ? "dark" : "light"}};
  return more;
}

struct Journey {
  std::vector<std::string> steps{};  // the snapshot tool's steps, then its launch arguments
  Json standin = Json::object();   // the stand-in core's configuration
  // Patterns each of which a line of the output matches, after the line the one before matched.
  std::vector<std::string> expected{};
  bool windowManager = true;
  // A look at the saved pictures: what is wrong with them, "" when nothing is.
  std::function<std::string(const fs::path& shots)> pictures{};
  // Patterns no line of the output may match (the run must have ended before such a step).
  std::vector<std::string> unexpected{};
};

// Share of the image's pixels near the colour.
inline double shareOf(const QImage& image, QRgb colour) {
  if (image.isNull()) return 0;
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  qsizetype near = 0;
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      if (std::abs(qRed(row[x]) - qRed(colour)) < 40 && std::abs(qGreen(row[x]) - qGreen(colour)) < 40 &&
          std::abs(qBlue(row[x]) - qBlue(colour)) < 40) {
        ++near;
      }
    }
  }
  return double(near) / double(qsizetype(pixels.width()) * pixels.height());
}

// The stand-in peer's test picture on the screen: its four quadrants, red, green, blue, white.
inline std::string peerPatternOnScreen(const fs::path& shots) {
  const QImage screen(QString::fromStdString((shots / "front_remote.png").string()));
  if (screen.isNull()) return "no front_remote.png";
  for (const auto& [name, colour] : {std::pair{"red", qRgb(255, 0, 0)}, std::pair{"green", qRgb(0, 255, 0)},
                                     std::pair{"blue", qRgb(0, 0, 255)}, std::pair{"white", qRgb(255, 255, 255)}}) {
    if (shareOf(screen, colour) < 0.05) return std::string("the remote window on the screen shows no ") + name + " quadrant";
  }
  return {};
}

// The picture `file` in the theme asked for: a dark window's pixels are mostly dark, a light one's light.
inline std::function<std::string(const fs::path&)> shotIn(const std::string& file, bool dark) {
  return [file, dark](const fs::path& shots) -> std::string {
    const QImage page(QString::fromStdString((shots / file).string()));
    if (page.isNull()) return "no " + file;
    const QImage small = page.scaled(64, 36).convertToFormat(QImage::Format_RGB32);
    double light = 0;
    for (int y = 0; y < small.height(); ++y) {
      for (int x = 0; x < small.width(); ++x) light += qGray(small.pixel(x, y)) / 255.0;
    }
    light /= small.width() * small.height();
    if (dark == (light < 0.5)) return {};
    return file + " is " + (dark ? "light" : "dark") + " in the " + (dark ? "dark" : "light") + " theme (mean lightness " +
           std::to_string(light) + ")";
  };
}

// The settings pages in the theme asked for.
inline std::function<std::string(const fs::path&)> settingsIn(bool dark) { return shotIn("settings_general_1.png", dark); }

// A connection announced to the connection-manager window, waiting for its answer.
inline Json incomingClient() {
  return {{"id", 7},          {"authorized", false},     {"is_file_transfer", false}, {"is_view_camera", false},
          {"port_forward", ""}, {"name", "Alice"},        {"peer_id", "123456789"},    {"keyboard", true},
          {"clipboard", true},  {"audio", true},          {"file", true},              {"restart", true},
          {"recording", true},  {"block_input", true},    {"disconnected", false},     {"from_switch", false},
          {"in_voice_call", false}, {"incoming_voice_call", false}};
}

class JourneyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = fs::path(JOURNEYS_DIR) / name_;
    fs::remove_all(folder_);
    for (const char* sub : {"shots", "home/Documents", "home/run", "tmp", "root/tmp"}) fs::create_directories(folder_ / sub);
    ::chmod((folder_ / "home/run").c_str(), 0700);
    ::chmod((folder_ / "root/tmp").c_str(), 01777);
    // A folder both file panes list, the remote one being this user's home too.
    std::ofstream(folder_ / "home/Documents/journey-notes.txt") << "notes\n";
  }

  void TearDown() override {
    // Helpers go down by their pids, whatever the journey came to; the display last.
    servers_.clear();
    user_.reset();
    display_.reset();
  }

  // Starts a stand-in server that prints "listening PORT"; its port, 0 (and a failure) when it
  // does not listen.
  int startServer(std::vector<std::string> argv) {
    auto server = std::make_unique<Process>(std::move(argv));
    const Clock::time_point deadline = Clock::now() + kServerReadyLimit;
    std::optional<std::string> line;
    while ((line = server->readLine(deadline))) {
      if (line->rfind("listening ", 0) == 0) break;
    }
    if (!line) {
      ADD_FAILURE() << "the server did not listen: " << server->output();
      return 0;
    }
    servers_.push_back(std::move(server));
    return std::stoi(line->substr(10));
  }

  fs::path home() const { return folder_ / "home"; }

  // The app's environment on the display: the journey's own HOME, runtime and temporary folders
  // and root, as a user's login would give them.
  std::map<std::string, std::string> environment(const std::string& display, const fs::path& standin) const {
    const std::string h = home().string();
    return {{"DISPLAY", display},
            {"QT_QPA_PLATFORM", "xcb"},
            {"HOME", h},
            {"XDG_CONFIG_HOME", h + "/.config"},
            {"XDG_DATA_HOME", h + "/.local/share"},
            {"XDG_CACHE_HOME", h + "/.cache"},
            {"XDG_RUNTIME_DIR", h + "/run"},
            {"TMPDIR", (folder_ / "tmp").string()},
            {"MAROVANE_ROOT", (folder_ / "root").string()},
            {"MAROVANE_STANDIN_CONFIG", standin.string()},
            // The app runs as a user's would: with the HOME given, not a test's.
            {"MAROVANE_TEST", ""},
            {"LC_ALL", "C.UTF-8"},
            // Freed memory is overwritten: code that reaches a destroyed widget
            // reads the pattern instead of what was there, and fails more often.
            {"MALLOC_PERTURB_", "165"}};
  }

  // A journey of the app executable itself, driven from outside as a user drives it: the
  // journey's display (its screen read from the server's framebuffer), the user at it, and a
  // transcript of what the journey did and saw, judged at the end as the snapshot tool's output.
  void openDisplay(const Json& standin = Json::object()) {
    std::string error;
    display_ = JourneyDisplay::start(home().string(), true, error, (folder_ / "tmp").string());
    ASSERT_TRUE(display_) << "journey " << name_ << " found no display: " << error;
    user_ = DisplayUser::open(display_->name());
    ASSERT_TRUE(user_) << "cannot reach the display " << display_->name();
    std::ofstream(folder_ / "standin.json") << standin.dump(2);
  }

  std::unique_ptr<Process> launchApp(std::vector<std::string> args) {
    args.insert(args.begin(), MAROVANE_APP);
    step("launch Marovane" + (args.size() > 1 ? " " + args[1] : std::string()));
    std::map<std::string, std::string> env = environment(display_->name(), folder_ / "standin.json");
    // Every call the core receives, for what the app did with it (journalCalls).
    env["MAROVANE_STANDIN_JOURNAL"] = journalFile().string();
    auto app = std::make_unique<Process>(std::move(args), env);
    EXPECT_TRUE(app->started()) << "cannot start " << MAROVANE_APP;
    return app;
  }

  void step(const std::string& what) { transcript_ += "step " + std::to_string(++steps_) + ": " + what + "\n"; }
  void saw(const std::string& line) { transcript_ += line + "\n"; }

  // The first shown window that matches, once there is one within the limit (the apps' output
  // is taken meanwhile, so that none of them waits on a full pipe).
  std::optional<ShownWindow> awaitWindow(const std::function<bool(const ShownWindow&)>& wanted,
                                         std::initializer_list<Process*> apps) {
    const Clock::time_point deadline = Clock::now() + kWindowLimit;
    do {
      for (Process* app : apps) {
        while (app->readLine(Clock::now() + std::chrono::milliseconds(20))) {
        }
      }
      for (const ShownWindow& window : user_->shownWindows()) {
        if (wanted(window)) return window;
      }
    } while (Clock::now() < deadline);
    return std::nullopt;
  }

  // The screen as it shows now, saved among the journey's pictures.
  QImage shot(const std::string& name) {
    QImage screen = framebufferScreen((folder_ / "tmp").string());
    screen.setText(QStringLiteral("Title"), QString::fromStdString(name));
    screen.save(QString::fromStdString((folder_ / "shots" / (name + ".png")).string()));
    saw("shot: " + name + " " + std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
    return screen;
  }

  // Waits until the screen shows what the check looks for (or the limit passes), and keeps that
  // picture; whether it did.
  bool screenShows(const std::string& name, const std::function<bool(const QImage&)>& check, Process& app) {
    const Clock::time_point deadline = Clock::now() + kWindowLimit;
    bool shows = false;
    do {
      while (app.readLine(Clock::now() + std::chrono::milliseconds(100))) {
      }
      shows = check(framebufferScreen((folder_ / "tmp").string()));
    } while (!shows && Clock::now() < deadline);
    shot(name);
    return shows;
  }

  // The window is painted on the screen: hardly a pixel of its client area is still black.
  static std::function<bool(const QImage&)> painted(const ShownWindow& window) {
    return [window](const QImage& screen) {
      return shareOf(screen.copy(window.x, window.y, window.width, window.height), qRgb(0, 0, 0)) < 0.02;
    };
  }

  // Asks the app to end as the system does (a signal), and waits for its end.
  Ending signalled(Process& app, int signal) {
    step(std::string("send ") + ::sigabbrev_np(signal));
    ::kill(app.pid(), signal);
    return app.waitForEnd(Clock::now() + kQuitLimit);
  }

  // Where the stand-in core keeps its journal of every call it receives, when the app is told.
  fs::path journalFile() const { return folder_ / "journal.jsonl"; }

  // The arguments of every call of the operation in that journal, oldest first.
  std::vector<Json> journalCalls(const std::string& operation) const {
    std::vector<Json> found;
    std::ifstream journal(journalFile());
    for (std::string line; std::getline(journal, line);) {
      Json call = Json::parse(line, nullptr, false);
      if (call.is_object() && call.value("op", "") == operation) found.push_back(call["args"]);
    }
    return found;
  }

  // The running processes of the app executable with this journey's HOME.
  int appsRunning() const {
    int count = 0;
    const fs::path app = fs::canonical(MAROVANE_APP);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
      std::error_code error;
      if (fs::read_symlink(entry.path() / "exe", error) != app || error) continue;
      std::ifstream environ(entry.path() / "environ");
      const std::string variables =
          '\0' + std::string((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
      if (variables.find('\0' + std::string("HOME=") + home().string() + '\0') != std::string::npos) ++count;
    }
    return count;
  }

  // Judges the journey by its transcript and how `app` ended; the app's log lines are read for
  // its own word that a window going down made a widget.
  void conclude(const Ending& ending, const std::vector<std::string>& expected, const std::string& appOutput) {
    std::string logs;
    if (fs::exists(home() / "Library/Logs")) {
      for (const fs::directory_entry& file : fs::recursive_directory_iterator(home() / "Library/Logs")) {
        if (!file.is_regular_file()) continue;
        std::ifstream in(file.path());
        logs.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
    std::ofstream(folder_ / "output.txt") << transcript_ << "--- the app's output\n" << appOutput << "--- its logs\n" << logs;
    Verdict verdict = judge(transcript_ + logs, ending, expected);
    std::ofstream(folder_ / "result.txt") << verdict.summary() << "\n";
    if (!verdict.passed()) ADD_FAILURE() << verdict.report(name_, transcript_, folder_.string());
  }

  void travel(const Journey& journey) {
    std::string error;
    const std::unique_ptr<JourneyDisplay> display = JourneyDisplay::start(home().string(), journey.windowManager, error);
    if (!display) std::ofstream(folder_ / "result.txt") << "failed: no display: " << error << "\n";
    ASSERT_TRUE(display) << "journey " << name_ << " found no display: " << error;
    const fs::path config = folder_ / "standin.json";
    std::ofstream(config) << journey.standin.dump(2);

    std::vector<std::string> argv{SNAPSHOT_TOOL, (folder_ / "shots").string(), "--trace"};
    argv.insert(argv.end(), journey.steps.begin(), journey.steps.end());
    Process tool(argv, environment(display->name(), config));
    ASSERT_TRUE(tool.started()) << "cannot start " << SNAPSHOT_TOOL;
    const Ending ending = tool.waitForEnd(Clock::now() + kJourneyLimit);
    std::ofstream(folder_ / "output.txt") << tool.output();

    Verdict verdict = judge(tool.output(), ending, journey.expected);
    for (const std::string& pattern : journey.unexpected) {
      if (std::regex_search(tool.output(), std::regex(pattern, std::regex::multiline))) {
        verdict.problems.push_back("a line like /" + pattern + "/");
      }
    }
    if (journey.pictures && verdict.passed()) {
      if (const std::string wrong = journey.pictures(folder_ / "shots"); !wrong.empty()) verdict.problems.push_back(wrong);
    }
    std::ofstream(folder_ / "result.txt") << verdict.summary() << "\n";
    if (!verdict.passed()) ADD_FAILURE() << verdict.report(name_, tool.output(), folder_.string());
  }

  // Home, an ID typed, Connect, the peer's picture on the screen, its files and a terminal, and
  // the main window brought forward again: painted, with the recent peer's card.
  Journey homeToRemoteAndBack(bool windowManager) {
    return {.steps = {"--type", "123", "--front", "remote", "--shot", "remote",
                      "--menu", "Control Actions", "--click", "Transfer file", "--file-panes", "--shot", "files",
                      "--menu", "Control Actions", "--click", "Terminal (beta)",
                      "--type-terminal", "echo journey-$((6*7))\\r", "--shot", "terminal",
                      "--front", "main", "--cards", "--shot", "home"},
            .expected = {"^field: 123$", "^front: remote painted$", "^pane local: ", R"(^row local: Documents \|)",
                         "^pane remote: ", R"(^row remote: Documents \|)", "^front: main painted$", R"(^card: 123 \|)",
                         "^terminal: journey-42$", kQuit},
            .windowManager = windowManager,
            .pictures = peerPatternOnScreen};
  }

  Journey chatJourney(const std::string& link) {
    return {.steps = {"--menu", "Chat", "--click", "Text chat", "--input", "hello", "--key", "Enter", "--texts", "--shot",
                      "chat", link},
            .expected = {"^menu: Text chat$", "^text: hello$", kQuit}};
  }

  Journey settingsJourney(bool dark) {
    Journey journey{.standin = themeSettings(dark), .pictures = settingsIn(dark)};
    for (const char* tab : kSettingsTabs) {
      const std::string label = std::string("settings_") + tab;
      journey.steps.insert(journey.steps.end(), {"--settings", tab, "--shot", label, "--contrast"});
      journey.expected.push_back("^shot: " + label + " [1-9]");
      // Every text and mark of the tab reads against what it is painted on.
      journey.expected.push_back(kReadsWell);
    }
    // And every dialog the Security and Network tabs open, and the set-password dialog.
    for (const char* dialog : kSettingsDialogs) {
      const std::string label = std::string("dialog_") + dialog;
      journey.steps.insert(journey.steps.end(), {"--dialog", dialog, "--shot", label, "--contrast", "--key", "Escape"});
      journey.expected.push_back(kReadsWell);
    }
    journey.expected.push_back(kQuit);
    return journey;
  }

  // The theme changed in the General tab, from light to dark: every tab then reads in the new colours.
  Journey themeChangeJourney() {
    Journey journey{.steps = {"--settings", "general", "--click", "Dark"},
                    .standin = themeSettings(false),
                    .pictures = settingsIn(true)};
    for (const char* tab : kSettingsTabs) {
      const std::string label = std::string("settings_") + tab;
      journey.steps.insert(journey.steps.end(), {"--settings", tab, "--shot", label, "--contrast"});
      journey.expected.push_back("^shot: " + label + " [1-9]");
      journey.expected.push_back(kReadsWell);
    }
    journey.expected.push_back(kQuit);
    return journey;
  }

  // The windows of a session and their menus in the theme, every text of each read against
  // what it is painted on: the home page, the remote window with each toolbar menu and its tab
  // menu, the file-transfer window and a terminal.
  Journey windowsRead(bool dark) {
    Journey journey{.steps = {"--contrast", "--type", "123", "--front", "remote", "--contrast"},
                    .standin = themeSettings(dark)};
    for (const char* menu : kToolbarMenus) {
      journey.steps.insert(journey.steps.end(), {"--menu", menu, "--contrast"});
    }
    journey.steps.insert(journey.steps.end(), {"--tab-menu", "--contrast", "--key", "Escape", "--menu", "Control Actions",
                                               "--click", "Transfer file", "--file-panes", "--contrast", "--shot", "files",
                                               "--menu", "Control Actions", "--click", "Terminal (beta)", "--type-terminal",
                                               "echo journey-$((6*7))\\r", "--contrast", "--shot", "terminal"});
    // The home page, the remote window, its four menus and its tab menu, the files and the terminal.
    for (int i = 0; i < 9; ++i) journey.expected.push_back(kReadsWell);
    journey.expected.push_back(kQuit);
    return journey;
  }

  // One window that a link opens, read in the theme.
  Journey linkedWindowRead(bool dark, const std::string& link, const std::string& shot) {
    return {.steps = {"--contrast", "--shot", shot, link},
            .standin = themeSettings(dark),
            .expected = {kReadsWell, kQuit}};
  }

  // The connection-manager window with a client waiting, then accepted, read in the theme.
  Journey connectionManagerRead(bool dark) {
    return {.steps = {"--await", "Accept", "--contrast", "--click", "Accept", "--await", "Disconnect", "--contrast",
                      "--shot", "accepted", "--cm"},
            .standin = themeSettings(dark, {{"incoming", Json::array({{{"after_ms", 0}, {"client", incomingClient()}}})}}),
            .expected = {kReadsWell, kReadsWell,
                         kQuit}};
  }

  // The connection-manager window's message boxes in the theme, each shot whole in the narrow
  // window and read: the one of a voice call without an input device (the client last announced
  // is the one shown), and the confirmation of a close with two clients, which Escape keeps open.
  Journey connectionManagerBoxes(bool dark) {
    Json inCall = incomingClient();
    inCall["authorized"] = true;
    inCall["in_voice_call"] = true;
    Json second = incomingClient();
    second["id"] = 8;
    second["authorized"] = true;
    second["name"] = "Bob";
    second["peer_id"] = "987654321";
    return {.steps = {"--await", "Audio input", "--click", "Audio input", "--await", "No audio input device was found.",
                      "--contrast", "--shot", "no_audio_input", "--click", "OK", "--close-window", "--await",
                      "Disconnect all devices?", "--contrast", "--shot", "close_confirmation", "--key", "Escape", "--cm"},
            .standin = themeSettings(dark, {{"incoming", Json::array({{{"after_ms", 0}, {"client", second}},
                                                                      {{"after_ms", 0}, {"client", inCall}}})}}),
            .expected = {"^seen: No audio input device was found.$", kReadsWell,
                         "^shot: no_audio_input [1-9]", "^seen: Disconnect all devices\\?$",
                         kReadsWell, "^shot: close_confirmation [1-9]", kQuit}};
  }

  std::string name_;
  fs::path folder_;
  std::vector<std::unique_ptr<Process>> servers_;
  std::unique_ptr<JourneyDisplay> display_;
  std::unique_ptr<DisplayUser> user_;
  std::string transcript_;
  int steps_ = 0;
};

// The suite's name in CTest: journeys.<journey>.
using journeys = JourneyRun;

}  // namespace journey
