// The journeys: the real app's code on a display of its own (Xvfb with openbox), driven by the
// snapshot tool's steps as a new user would go, each run ended through the app's own quit. A
// journey keeps its output and pictures in build/journeys/<journey>/; a failed one names the
// step it failed at and what it saw.

#include "journey_run.h"

namespace journey {
namespace {

TEST_F(journeys, a_home_to_remote_and_back) { travel(homeToRemoteAndBack(true)); }

// The main window comes forward by a raise and the input focus alone.
TEST_F(journeys, a_home_to_remote_and_back_without_a_window_manager) { travel(homeToRemoteAndBack(false)); }

TEST_F(journeys, b_quit_with_a_chat_message) { travel(chatJourney("marovane://connection/new/123")); }

TEST_F(journeys, b_quit_with_a_chat_message_in_a_camera_window) { travel(chatJourney("marovane://view-camera/123")); }

TEST_F(journeys, b_quit_with_a_help_card_due) {
  travel({.steps = {"--await", "The ID server cannot be reached", "--shot", "home"},
          .standin = {{"core_error", "The ID server cannot be reached"}},
          .expected = {"^seen: The ID server cannot be reached$", kQuit}});
}

TEST_F(journeys, b_quit_in_an_incoming_only_build) {
  travel({.steps = {"--await", "Quit", "--shot", "home"},
          .standin = {{"build-flags", {{"incoming-only", true}}}},
          .expected = {"^seen: Quit$", kQuit}});
}

TEST_F(journeys, b_quit_with_the_download_dialog) {
  // A release served slowly: the download is still running at the quit.
  const fs::path releases = folder_ / "releases/releases";
  fs::create_directories(releases);
  std::ofstream(releases / "Marovane-2.0.dmg") << std::string(1 << 20, 'r');
  const int port = startServer({UPDATE_TEST_SERVER, "--plain", "--root", (folder_ / "releases").string(), "--rate", "4096"});
  ASSERT_NE(port, 0);
  const std::string prefix = "http://127.0.0.1:" + std::to_string(port) + "/releases/";
  travel({.steps = {"--update", prefix + "Marovane-2.0.dmg", "--await", "Downloading Marovane", "--shot", "download"},
          .standin = {{"update", {{"release-prefix", prefix}}}},
          .expected = {"^seen: Downloading Marovane$", kQuit}});
}

TEST_F(journeys, b_quit_with_the_permission_assistant) {
  travel({.steps = {"--permissions", "--await", "Preparar la asistencia", "--shot", "permissions"},
          .standin = {{"build-flags", {{"incoming-only", true}}}, {"macos_permissions", {{"accessibility", "denied"}}}},
          .expected = {"^seen: Preparar la asistencia$", kQuit}});
}

TEST_F(journeys, b_quit_with_the_update_error_box) {
  const std::string refused = "The download URL is not a release of this product";
  travel({.steps = {"--update", "http://127.0.0.1:9/elsewhere/Marovane-2.0.dmg", "--await", refused, "--shot", "update_error"},
          .standin = {{"update", {{"release-prefix", "http://127.0.0.1:9/releases/"}}}},
          .expected = {"^seen: " + refused + "$", kQuit}});
}

TEST_F(journeys, b_quit_after_choosing_another_address_book) {
  std::ofstream(folder_ / "users.json") << R"([{"name": "ana", "password": "pw-ana", "display_name": "Ana"}])";
  std::ofstream(folder_ / "books.json") << R"({"max_peer_one_ab": 300,
    "books": [
      {"guid": "P", "name": "My address book", "owner": "ana", "personal": true,
       "tags": [{"name": "work", "color": 1}], "peers": [{"id": "111111111", "alias": "Desk"}]},
      {"guid": "T", "name": "Team", "owner": "bob", "shares": {"ana": 2},
       "tags": [{"name": "ops", "color": 2}], "peers": [{"id": "222222222", "alias": "Build box"}]}],
    "users": [{"name": "bob"}, {"name": "ana"}]})";
  const int port = startServer({ACCOUNT_TEST_SERVER, "--users", (folder_ / "users.json").string(), "--ab",
                                (folder_ / "books.json").string()});
  ASSERT_NE(port, 0);
  // The choice goes back and forth as a user compares the books: each one is a chance for the
  // selector to go while its own choice runs.
  std::vector<std::string> steps{"--login", "ana", "pw-ana", "--peer-tab", "ab", "--account-models", "--shot", "books"};
  for (int round = 0; round < 3; ++round) {
    steps.insert(steps.end(), {"--click", "My address book", "--click", "Team", "--await", "Build box", "--click", "Team",
                               "--click", "My address book", "--await", "Desk"});
  }
  steps.insert(steps.end(), {"--click", "My address book", "--click", "Team", "--await", "Build box", "--shot", "team"});
  travel({.steps = steps,
          .standin = {{"override-settings", {{"api-server", "http://127.0.0.1:" + std::to_string(port)}}}},
          .expected = {"^login: true$", R"(^book: Team \|)", "^seen: Build box$", kQuit}});
}

TEST_F(journeys, b_quit_the_connection_manager_with_an_accepted_client) {
  travel({.steps = {"--click", "Accept", "--await", "Disconnect", "--shot", "accepted", "--cm"},
          .standin = {{"incoming", Json::array({{{"after_ms", 0}, {"client", incomingClient()}}})}},
          .expected = {"^seen: Disconnect$", kQuit}});
}

TEST_F(journeys, c_every_settings_tab_in_the_light_theme) { travel(settingsJourney(false)); }

TEST_F(journeys, c_every_settings_tab_in_the_dark_theme) { travel(settingsJourney(true)); }

TEST_F(journeys, c_every_settings_tab_after_a_change_to_the_dark_theme) { travel(themeChangeJourney()); }

// Every text of every window a session opens reads in both themes.
TEST_F(journeys, d_session_windows_read_in_the_light_theme) { travel(windowsRead(false)); }
TEST_F(journeys, d_session_windows_read_in_the_dark_theme) { travel(windowsRead(true)); }
TEST_F(journeys, d_port_forward_window_reads_in_the_light_theme) {
  travel(linkedWindowRead(false, "marovane://port-forward/123", "port_forward"));
}
TEST_F(journeys, d_port_forward_window_reads_in_the_dark_theme) {
  travel(linkedWindowRead(true, "marovane://port-forward/123", "port_forward"));
}
TEST_F(journeys, d_camera_window_reads_in_the_light_theme) {
  travel(linkedWindowRead(false, "marovane://view-camera/123", "camera"));
}
TEST_F(journeys, d_camera_window_reads_in_the_dark_theme) {
  travel(linkedWindowRead(true, "marovane://view-camera/123", "camera"));
}
TEST_F(journeys, d_connection_manager_reads_in_the_light_theme) { travel(connectionManagerRead(false)); }
TEST_F(journeys, d_connection_manager_reads_in_the_dark_theme) { travel(connectionManagerRead(true)); }
TEST_F(journeys, d_connection_manager_boxes_fit_in_the_light_theme) { travel(connectionManagerBoxes(false)); }
TEST_F(journeys, d_connection_manager_boxes_fit_in_the_dark_theme) { travel(connectionManagerBoxes(true)); }

}  // namespace
}  // namespace journey
