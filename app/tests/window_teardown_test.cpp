// Every window kind goes down in its one order, with each kind of dialog, overlay, menu and chat
// open: through the app's own quit (the windows go while the event loop runs, their sessions end
// with the core first) and through the app's destruction (the windows go without a loop). Nothing
// is built in a window that is going, and nothing reaches a freed widget (the sanitizer build
// runs these too).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "card_menu_steps.h"
#include "common/widgets/login/login_dialog.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "control_walk.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/pages/view_camera_page/view_camera_page.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/update_progress/update_flow.h"
#include "common/widgets/dialog/elevation_dialogs.h"
#include "fake_host_platform.h"
#include "generated_bridge/bridge_result.h"
#include "launch_menus.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_entry.h"
#include "vqx_common/testing/log_capture.h"
#include "main/ui_window.h"
#include "marovane_app.h"
#include "models/chat_model/chat_model.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "shell_test_support.h"
#include "testing/dialog_test_support.h"
#include "testing/fake_platform_plugins.h"
#include "update_steps.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"

namespace marovane::app::testing {
namespace {

using namespace Qt::StringLiterals;
using marovane::ui::UiHost;
using marovane::ui::UiWindow;
using marovane::ui::testing::journalOps;
using marovane::ui::testing::pumpUntil;
using marovane::ui::testing::queueAnswer;

// A download that has not finished: the download dialog stays up.
constexpr const char* kRunningDownload = R"({"total_size":10,"downloaded_size":3,"finished":false,"error":null})";
constexpr const char* kReleaseUrl = "https://example.com/releases/Marovane-2.0.dmg";
constexpr const char* kIncomingClient = R"({"incoming": [{"client": {"id": 7, "authorized": true,
  "is_file_transfer": false, "is_view_camera": false, "port_forward": "", "name": "Alice", "peer_id": "123456789",
  "keyboard": true, "clipboard": true, "audio": true, "file": true, "restart": true, "recording": true,
  "block_input": true, "disconnected": false, "from_switch": false, "in_voice_call": false,
  "incoming_voice_call": false}}]})";

// An update is due: its card sits on the home page beside the installed daemon.
constexpr const char* kUpdateDue = R"({"installed": true, "installed_daemon": true, "update": {"version": "9.9.9",
  "url": "https://example.invalid/releases/Marovane-9.9.9.dmg", "release-prefix": "https://example.invalid/releases/"}})";

enum class GoesBy { quit, destruction };

class TeardownFixture;

struct Case {
  const char* name;
  const char* standinConfig;  // "" for none
  QStringList arguments;
  bool sessionWindow;
  std::function<void(TeardownFixture&)> open;
  // The case's windows hold a session that ends with the core.
  bool endsASession;
};

// The window's menus are routes over its content.
bool aMenuIsShown() {
  for (QWidget* window : shownWindows()) {
    for (auto* menu : window->findChildren<marovane::ui::PopupMenuRoute*>()) {
      if (menu->isVisible()) return true;
    }
  }
  return false;
}

bool shows(const QString& text) {
  for (QWidget* window : shownWindows()) {
    if (visibleTexts(window).join(u'\n').contains(text)) return true;
  }
  return false;
}

class TeardownFixture : public marovane::ui::testing::StandinTest {
 public:
  // The stand-in core's configuration for the case ("" for none).
  void configure(const char* standinConfig) {
    if (std::string(standinConfig).empty()) return;
    marovane::ui::testing::useStandinConfiguration(configDir.path(), nlohmann::ordered_json::parse(standinConfig));
  }

  void TearDown() override {
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("MAROVANE_STANDIN_CONFIG");
    mvtest_restart_core();
    StandinTest::TearDown();
  }

  void launch(const QStringList& arguments, bool sessionWindow) {
    app = std::make_unique<MarovaneApp>([] { marovane_core_main(); }, host, workAreas);
    app->customiseUiHost = [](UiHost& ui) {
      ui.plugins = [] { return std::make_shared<marovane::ui::FakePlatformPlugins>(); };
    };
    mainWindow = app->start(arguments);
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return mainWindow->started(); }));
    ASSERT_TRUE(pumpUntil([&] {
      QWidget* session = app->multiWindowHost().windowWidget(1);
      const bool shown = sessionWindow ? session != nullptr && session->isVisible() && visibleTexts(session).size() > 1
                                       : !shownWindows().empty();
      return shown && remoteToolbarsPlaced(app.get());
    }));
  }

  // The session of the first remote or camera page of window 1.
  std::shared_ptr<marovane::ui::FFI> sessionOfWindowOne() const {
    QWidget* window = app->multiWindowHost().windowWidget(1);
    if (window == nullptr) return nullptr;
    if (auto* page = window->findChild<marovane::ui::RemotePage*>()) return page->ffi();
    if (auto* page = window->findChild<marovane::ui::ViewCameraPage*>()) return page->ffi();
    return nullptr;
  }

  void chatAMessage() {
    std::shared_ptr<marovane::ui::FFI> session = sessionOfWindowOne();
    ASSERT_TRUE(session);
    marovane::ui::ChatModel& chat = session->chatModel();
    chat.toggleChatOverlay();
    ASSERT_TRUE(pumpUntil([&] { return chat.chatWindowOverlayEntry() != nullptr; }));
    chat.setInputText(u"hello"_s);
    chat.handleInputKey(true, false);
    ASSERT_TRUE(pumpUntil([] { return shows(u"hello"_s); }));
  }

  void goDown(GoesBy by) {
    if (by == GoesBy::destruction) {
      app.reset();
      return;
    }
    app->quit();
    awaitTheEnd();
  }

  // Runs the host's delayed steps until the process is asked to end.
  void awaitTheEnd() {
    ASSERT_TRUE(pumpUntil([&] {
      std::vector<std::function<void()>> due;
      due.swap(host.delayed);
      for (auto& step : due) step();
      return host.terminations > 0;
    })) << "the quit never ended the process";
    EXPECT_EQ(host.terminations, 1);
    EXPECT_TRUE(shownWindows().empty()) << "a window was left shown";
  }

 public:
  std::unique_ptr<MarovaneApp> app;
  UiWindow* mainWindow = nullptr;
  FakeHostPlatform host;
  FullscreenWorkAreas workAreas;
  QTemporaryDir configDir;
};

class WindowTeardownTest : public TeardownFixture, public ::testing::WithParamInterface<std::tuple<Case, GoesBy>> {};

TEST_P(WindowTeardownTest, GoesDownInOrderWithNothingBuiltAndItsSessionsEnded) {
  const auto& [which, by] = GetParam();
  configure(which.standinConfig);
  vqx::config::testing::LogCapture teardownLog({"App::teardown"});
  launch(which.arguments, which.sessionWindow);
  if (which.open) which.open(*this);
  if (HasFatalFailure()) return;
  marovane::ui::testing::deliverReplies();
  const std::vector<std::string> before = journalOps();
  goDown(by);
  EXPECT_TRUE(teardownLog.problems().empty()) << teardownLog.problems().front();
  if (by == GoesBy::quit && which.endsASession) {
    const std::vector<std::string> ops = journalOps();
    EXPECT_NE(std::find(ops.begin() + std::ptrdiff_t(std::min(before.size(), ops.size())), ops.end(), "session_close"), ops.end())
        << "the quit ended the process before the session ended with the core";
  }
}

std::vector<Case> cases() {
  return {
      {"ChatMessageInARemoteWindow", "", {u"marovane://connection/new/123"_s}, true,
       [](TeardownFixture& t) { t.chatAMessage(); }, true},
      {"ChatMessageInACameraWindow", "", {u"--view-camera"_s, u"123"_s}, true,
       [](TeardownFixture& t) { t.chatAMessage(); }, true},
      {"SessionDialogAndToolbarMenu", "", {u"marovane://connection/new/123"_s}, true,
       [](TeardownFixture& t) {
         std::shared_ptr<marovane::ui::FFI> session = t.sessionOfWindowOne();
         ASSERT_TRUE(session);
         marovane::ui::showWaitUacDialog(session, u"wait-uac"_s);
         ASSERT_TRUE(pumpUntil([&] { return !session->dialogManager().tags().isEmpty(); }));
         ASSERT_TRUE(openToolbarMenu(t.app.get(), u"Chat"_s));
       },
       true},
      {"CoreErrorHelpCard", R"({"core_error": "Failed to start"})", {}, false,
       [](TeardownFixture&) { ASSERT_TRUE(pumpUntil([] { return shows(u"Failed to start"_s); })); }, false},
      {"DaemonNotInstalledHelpCard", R"({"installed": true, "installed_daemon": false})", {}, false,
       [](TeardownFixture&) { ASSERT_TRUE(pumpUntil([] { return shows(u"Install"_s); })); }, false},
      {"UpdateHelpCard", kUpdateDue, {}, false,
       [](TeardownFixture&) { ASSERT_TRUE(pumpUntil([] { return shows(u"9.9.9"_s); })); }, false},
      {"DeniedPermissionHelpCard",
       R"({"installed": true, "installed_daemon": true, "macos_permissions": {"screen_recording": "denied"}})", {}, false,
       [](TeardownFixture&) { ASSERT_TRUE(pumpUntil([] { return shows(u"Configure"_s); })); }, false},
      {"LoginDialog", "", {}, false,
       [](TeardownFixture& t) {
         marovane::bridge::runLogged(marovane::ui::loginDialog(t.mainWindow->context()), "loginDialog");
         ASSERT_TRUE(pumpUntil([] { return shows(u"Password"_s); }));
       },
       false},
      {"PeerCardMenu", R"({"recent_peers": [{"id": "123456789"}]})", {}, false,
       [](TeardownFixture&) {
         ASSERT_TRUE(pumpUntil([] { return card_menu_steps::openCardMenu(u"123456789"_s, [](const QString&) {}); }));
         ASSERT_TRUE(pumpUntil([] {
           marovane::ui::testing::deliverReplies();
           return aMenuIsShown();
         }));
       },
       false},
      {"IncomingOnlyQuitButton", R"({"build-flags": {"incoming-only": true}})", {}, false,
       [](TeardownFixture&) { ASSERT_TRUE(pumpUntil([] { return shows(u"Quit"_s); })); }, false},
      {"PermissionAssistant", R"({"build-flags": {"incoming-only": true}, "macos-permissions": {"screen-recording": false}})",
       {}, false,
       [](TeardownFixture& t) {
         update_steps::showPermissions(t.mainWindow->context());
         auto* dialogs = t.mainWindow->context().services().find<marovane::ui::OverlayDialogManager>();
         ASSERT_NE(dialogs, nullptr);
         ASSERT_TRUE(pumpUntil([&] { return dialogs->existing(u"orlena-permissions"_s); }));
       },
       false},
      {"DownloadDialog", "", {}, false,
       [](TeardownFixture& t) {
         queueAnswer("main_get_common", kReleaseUrl);
         queueAnswer("main_set_common", nullptr);
         for (int i = 0; i < 50; ++i) queueAnswer("main_get_common_sync", kRunningDownload);
         marovane::bridge::runLogged(marovane::ui::handleUpdate(t.mainWindow->context(), QString::fromLatin1(kReleaseUrl)),
                                     "handleUpdate");
         ASSERT_TRUE(pumpUntil([] { return shows(u"Downloading"_s); }));
       },
       false},
      {"UpdateErrorBox", "", {}, false,
       [](TeardownFixture& t) {
         queueAnswer("main_get_common", kReleaseUrl);
         marovane::bridge::runLogged(marovane::ui::handleUpdate(t.mainWindow->context(), QString::fromLatin1(kReleaseUrl)),
                                     "handleUpdate");
         ASSERT_TRUE(pumpUntil([] { return shows(u"Retry"_s); }));
       },
       false},
      {"FileTransferWindow", "", {u"--file-transfer"_s, u"123"_s}, true, {}, true},
      {"PortForwardWindow", "", {u"--port-forward"_s, u"123"_s}, true, {}, true},
      {"TerminalWindow", "", {u"--terminal"_s, u"123"_s}, true, {}, true},
      {"ConnectionManagerWithItsChat", kIncomingClient, {u"--cm"_s}, false,
       [](TeardownFixture& t) {
         ASSERT_TRUE(pumpUntil([] { return shows(u"Alice"_s); }));
         std::shared_ptr<marovane::ui::FFI> global = marovane::ui::globalFFI(t.mainWindow->context());
         ASSERT_TRUE(global);
         marovane::bridge::runLogged(global->chatModel().showChatPage(marovane::ui::MessageKey{u"123456789"_s, 7}),
                                     "showChatPage");
         ASSERT_TRUE(pumpUntil([&] { return global->chatModel().isShowCMSidePage(); }));
       },
       false},
      {"InstallPage", "", {u"--install"_s}, false, {}, false},
  };
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindowKind, WindowTeardownTest, ::testing::Combine(::testing::ValuesIn(cases()), ::testing::Values(GoesBy::quit, GoesBy::destruction)),
    [](const ::testing::TestParamInfo<WindowTeardownTest::ParamType>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == GoesBy::quit ? "_ByQuit" : "_ByDestruction");
    });

using QuitButtonTest = TeardownFixture;
using LinkStartedAppTest = TeardownFixture;

// An app started by a link has no main window shown: closing the link's window ends the process,
// but only after the window's file panes stored their folders with the core.
TEST_F(LinkStartedAppTest, ClosingItsLastWindowStoresThePanesFoldersBeforeTheProcessEnds) {
  launch({u"--file-transfer"_s, u"123"_s}, true);
  ASSERT_FALSE(mainWindow->widget()->isVisible());
  std::vector<std::string> storedWhenEnded;
  host.onTerminate = [&] {
    for (const auto& call : marovane::ui::testing::journalCalls("session_peer_option")) {
      storedWhenEnded.push_back(call.value("name", std::string()));
    }
  };
  app->multiWindowHost().windowWidget(1)->close();
  awaitTheEnd();
  EXPECT_NE(std::find(storedWhenEnded.begin(), storedWhenEnded.end(), "local_dir"), storedWhenEnded.end());
  EXPECT_NE(std::find(storedWhenEnded.begin(), storedWhenEnded.end(), "remote_dir"), storedWhenEnded.end());
}

// The Quit button of an incoming-only build is the app's own quit: the windows go down in order
// and the process ends once.
TEST_F(QuitButtonTest, TheIncomingOnlyQuitButtonIsTheAppsOwnQuit) {
  configure(R"({"build-flags": {"incoming-only": true}})");
  vqx::config::testing::LogCapture teardownLog({"App::teardown"});
  launch({}, false);
  QPushButton* quit = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    quit = mainWindow->widget()->findChild<QPushButton*>(u"quit"_s);
    return quit != nullptr && quit->isVisible();
  }));
  quit->click();
  awaitTheEnd();
  EXPECT_TRUE(app->quitting());
  EXPECT_TRUE(teardownLog.problems().empty()) << teardownLog.problems().front();
}

}  // namespace
}  // namespace marovane::app::testing
