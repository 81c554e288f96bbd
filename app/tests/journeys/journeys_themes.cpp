// Every window and pushed page read, texts and marks, in the light theme, in the dark theme and
// after a live change of theme (from light to dark, the home page also back), each shot for the
// contact sheet: the home page with each peer tab current, a session's windows and menus with a
// long remote path, the port-forward, camera and connection-manager windows after a change, the
// settings dialogs after a change, the keyboard-shortcuts page and the install page.

#include <algorithm>

#include "journey_run.h"

namespace journey {
namespace {

// A reading that found texts and marks and none of them low.
constexpr const char* kMarksReadWell = "^contrast: [1-9][0-9]* texts and [1-9][0-9]* marks checked, 0 low$";

// How a journey meets its theme: from the start, or changed to the other once its windows are open.
struct Look {
  bool dark;     // the theme of the readings
  bool changed;  // the run starts in the other theme and changes while the windows show
};
constexpr Look kLight{false, false};
constexpr Look kDark{true, false};
constexpr Look kToDark{true, true};
constexpr Look kToLight{false, true};

const char* themeName(bool dark) { return dark ? "dark" : "light"; }

Json startIn(Look look) { return themeSettings(look.dark != look.changed); }

void add(std::vector<std::string>& steps, std::initializer_list<std::string> more) { steps.insert(steps.end(), more); }

// The change of theme of a changed look, where the windows it should reach are open.
void change(std::vector<std::string>& steps, Look look) {
  if (look.changed) add(steps, {"--theme", themeName(look.dark)});
}

// A reading of every shown window, shot as `label`; `expected` gets its line, by default one that
// found marks.
void read(Journey& journey, const std::string& label, const char* reading = kMarksReadWell) {
  add(journey.steps, {"--contrast", "--shot", label});
  journey.expected.push_back(reading);
}

// A shot's label for a window part named with spaces.
std::string labelOf(const std::string& prefix, std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  return prefix + name;
}

// The picture of the shot `label` whose window's title holds `title`, in the theme asked for.
std::function<std::string(const fs::path&)> windowIn(const std::string& label, const std::string& title, bool dark) {
  return [label, title, dark](const fs::path& shots) -> std::string {
    for (int n = 1; fs::exists(shots / (label + "_" + std::to_string(n) + ".png")); ++n) {
      const std::string file = label + "_" + std::to_string(n) + ".png";
      if (QImage(QString::fromStdString((shots / file).string())).text(QStringLiteral("Title")).contains(QString::fromStdString(title))) {
        return shotIn(file, dark)(shots);
      }
    }
    return "no picture of a window " + title + " in " + label;
  };
}

constexpr const char* kPeerTabs[] = {"Recent sessions", "Favorites", "Discovered", "Address book", "Accessible devices"};

// The home page with each peer tab current and peers to show, read; a changed look visits every
// tab before the change, so that each tab's page is built in the other theme.
Journey homeTabs(Look look) {
  Json peer = {{"id", "123456789"}, {"alias", "Desk"}, {"platform", "Linux"}, {"hostname", "desk"}, {"username", "ann"}};
  Json other = {{"id", "987654321"}, {"alias", ""}, {"platform", "Windows"}, {"hostname", "lab"}, {"username", "bo"}};
  Journey journey{.standin = startIn(look)};
  journey.standin["recent_peers"] = Json::array({peer, other});
  journey.standin["favorites"] = Json::array({"123456789"});
  journey.standin["lan_peers"] = Json::array({other});
  if (look.changed) {
    for (const char* tab : kPeerTabs) add(journey.steps, {"--click", tab});
  }
  change(journey.steps, look);
  for (const char* tab : kPeerTabs) {
    add(journey.steps, {"--click", tab});
    read(journey, labelOf("home_", tab));
  }
  journey.expected.push_back(kQuit);
  journey.pictures = shotIn("home_Recent_sessions_1.png", look.dark);
  return journey;
}

// A session's windows in the look: the remote window, each toolbar menu and the tab menu, a file
// transfer whose remote pane shows a path longer than the pane, and a terminal; a changed look
// opens them all, menus too, before the change.
Journey sessionWindows(Look look, const fs::path& longFolder) {
  Journey journey{.steps = {"--type", "123", "--front", "remote"}, .standin = startIn(look)};
  journey.standin["peer"] = {{"platform", "Linux"}, {"file_root", longFolder.string()}};
  std::vector<std::string>& steps = journey.steps;
  if (look.changed) {
    for (const char* menu : kToolbarMenus) add(steps, {"--menu", menu});
    add(steps, {"--tab-menu", "--key", "Escape"});
  }
  add(steps, {"--menu", "Control Actions", "--click", "Transfer file", "--file-panes", "--menu", "Control Actions",
              "--click", "Terminal (beta)", "--type-terminal", "echo journey-$((6*7))\\r"});
  change(steps, look);
  // Every window at once: home, remote, files and terminal.
  read(journey, "session");
  for (const char* menu : kToolbarMenus) {
    add(steps, {"--menu", menu});
    read(journey, labelOf("menu_", menu));
  }
  add(steps, {"--tab-menu"});
  read(journey, "tab_menu");
  add(steps, {"--key", "Escape"});
  journey.expected.insert(journey.expected.begin(), {"^pane remote: .*" + longFolder.filename().string() + "$"});
  journey.expected.push_back(kQuit);
  journey.pictures = windowIn("session", "File Transfer", look.dark);
  return journey;
}

// A window a link opens, read after a change of theme.
Journey linkedWindowAfterAChange(const std::string& link, const std::string& shot) {
  Journey journey{.standin = startIn(kToDark)};
  change(journey.steps, kToDark);
  read(journey, shot);
  journey.steps.push_back(link);
  journey.expected.push_back(kQuit);
  journey.pictures = shotIn(shot + "_1.png", true);
  return journey;
}

// The keyboard-shortcuts page pushed in the settings, read; a changed look changes while it shows.
Journey shortcutsPage(Look look) {
  Journey journey{.steps = {"--settings", "general", "--click", "Enable keyboard shortcuts in remote session", "--click",
                            "Configure shortcuts..."},
                  .standin = startIn(look)};
  change(journey.steps, look);
  read(journey, "shortcuts");
  journey.expected.push_back(kQuit);
  journey.pictures = shotIn("shortcuts_1.png", look.dark);
  return journey;
}

// The install page, read; a changed look changes while it shows.
Journey installPage(Look look) {
  Journey journey{.standin = startIn(look)};
  change(journey.steps, look);
  read(journey, "install");
  journey.steps.push_back("--install");
  journey.expected.push_back(kQuit);
  journey.pictures = shotIn("install_1.png", look.dark);
  return journey;
}

TEST_F(journeys, e_home_page_with_each_peer_tab_in_the_light_theme) { travel(homeTabs(kLight)); }
TEST_F(journeys, e_home_page_with_each_peer_tab_in_the_dark_theme) { travel(homeTabs(kDark)); }
TEST_F(journeys, e_home_page_with_each_peer_tab_after_a_change_to_the_dark_theme) { travel(homeTabs(kToDark)); }
TEST_F(journeys, e_home_page_with_each_peer_tab_after_a_change_to_the_light_theme) { travel(homeTabs(kToLight)); }

// A folder of the remote home whose path is longer than a file pane is wide.
fs::path longFolder(const fs::path& home) {
  const fs::path folder =
      home / "Documents" / "quarterly reports of the northern region offices" / "drafts kept for the second review of the year";
  fs::create_directories(folder);
  std::ofstream(folder / "summary.txt") << "summary\n";
  return folder;
}

TEST_F(journeys, e_session_windows_in_the_light_theme) { travel(sessionWindows(kLight, longFolder(home()))); }
TEST_F(journeys, e_session_windows_in_the_dark_theme) { travel(sessionWindows(kDark, longFolder(home()))); }
TEST_F(journeys, e_session_windows_after_a_change_to_the_dark_theme) { travel(sessionWindows(kToDark, longFolder(home()))); }

TEST_F(journeys, e_port_forward_window_after_a_change_to_the_dark_theme) {
  travel(linkedWindowAfterAChange("marovane://port-forward/123", "port_forward"));
}
TEST_F(journeys, e_camera_window_after_a_change_to_the_dark_theme) {
  travel(linkedWindowAfterAChange("marovane://view-camera/123", "camera"));
}

// The connection manager with a client waiting and then accepted, the theme changed in between.
TEST_F(journeys, e_connection_manager_after_a_change_to_the_dark_theme) {
  Journey journey{.steps = {"--await", "Accept"}, .standin = startIn(kToDark)};
  journey.standin["incoming"] = Json::array({{{"after_ms", 0}, {"client", incomingClient()}}});
  change(journey.steps, kToDark);
  read(journey, "waiting");
  add(journey.steps, {"--click", "Accept", "--await", "Disconnect"});
  read(journey, "accepted");
  journey.steps.push_back("--cm");
  journey.expected.push_back(kQuit);
  journey.pictures = shotIn("accepted_1.png", true);
  travel(journey);
}

// Every settings dialog opened after the theme changed in the General tab.
TEST_F(journeys, e_every_settings_dialog_after_a_change_to_the_dark_theme) {
  Journey journey{.steps = {"--settings", "general", "--click", "Dark"}, .standin = startIn(kToDark)};
  for (const char* dialog : kSettingsDialogs) {
    add(journey.steps, {"--dialog", dialog});
    // A dialog can be words and fields alone; what its mask covers is not read.
    read(journey, std::string("dialog_") + dialog, kReadsWell);
    add(journey.steps, {"--key", "Escape"});
  }
  journey.expected.push_back(kQuit);
  journey.pictures = shotIn("dialog_change-id_1.png", true);
  travel(journey);
}

TEST_F(journeys, e_keyboard_shortcuts_page_in_the_light_theme) { travel(shortcutsPage(kLight)); }
TEST_F(journeys, e_keyboard_shortcuts_page_in_the_dark_theme) { travel(shortcutsPage(kDark)); }
TEST_F(journeys, e_keyboard_shortcuts_page_after_a_change_to_the_dark_theme) { travel(shortcutsPage(kToDark)); }

TEST_F(journeys, e_install_page_in_the_light_theme) { travel(installPage(kLight)); }
TEST_F(journeys, e_install_page_in_the_dark_theme) { travel(installPage(kDark)); }
TEST_F(journeys, e_install_page_after_a_change_to_the_dark_theme) { travel(installPage(kToDark)); }

}  // namespace
}  // namespace journey
