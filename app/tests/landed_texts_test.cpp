// Every text and tooltip of the landed windows, as the snapshot tool reads them, is words: none
// is a translation key shown raw.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTest>
#include <QTemporaryDir>
#include <memory>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/audit_note_dialogs.h"
#include "common/widgets/dialog/connection_login_dialogs.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/elevation_dialogs.h"
#include "common/widgets/dialog/session_tuning_dialogs.h"
#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/dialog/verification_code_fields.h"
#include "common/widgets/login/login_dialog.h"
#include "common/widgets/login/login_widget_user_pass.h"
#include "control_walk.h"
#include "desktop/pages/desktop_setting_page/desktop_setting_page.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/screen/desktop_tab_page.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/update_progress/update_flow.h"
#include "generated_bridge/bridge_result.h"
#include "fake_host_platform.h"
#include "launch_menus.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_entry.h"
#include "loopback_http_server.h"
#include "main/ui_window.h"
#include "models/session_model/ffi.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"
#include "marovane_app.h"
#include "security_steps.h"
#include "shell_test_support.h"
#include "testing/fake_platform_plugins.h"
#include "testing/task_outcome.h"

namespace marovane::app::testing {
namespace {

using namespace Qt::StringLiterals;
using marovane::ui::UiHost;
using marovane::ui::UiWindow;
using marovane::ui::testing::pumpUntil;

class LandedTextsTest : public marovane::ui::testing::StandinTest {
 protected:
  void TearDown() override {
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    StandinTest::TearDown();
  }

  // Starts the app with the launch arguments and waits until its windows have settled: the
  // session window (sub-window 1) shown, when the arguments open one, and its toolbar placed.
  void launch(const QStringList& arguments, bool sessionWindow = false) {
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app = std::make_unique<MarovaneApp>([] { marovane_core_main(); }, host, workAreas);
    app->customiseUiHost = [](UiHost& ui) {
      ui.plugins = [] { return std::make_shared<marovane::ui::FakePlatformPlugins>(); };
    };
    UiWindow* main = app->start(arguments);
    mainWindow = main;
    ASSERT_TRUE(pumpUntil([&] { return main->started(); }));
    ASSERT_TRUE(pumpUntil([&] {
      QWidget* session = app->multiWindowHost().windowWidget(1);
      // A session window is up once its tab shows.
      const bool shown = sessionWindow ? session != nullptr && session->isVisible() && visibleTexts(session).size() > 1
                                       : !shownWindows().empty();
      return shown && remoteToolbarsPlaced(app.get());
    }));
    // A remote page's toolbar comes after the page: placed means shown there.
    if (sessionWindow) {
      pumpUntil([&] {
        for (auto* toolbar : app->multiWindowHost().windowWidget(1)->findChildren<marovane::ui::RemoteToolbar*>()) {
          if (toolbar->shown()) return true;
        }
        return app->multiWindowHost().windowWidget(1)->windowTitle().contains(u"Remote Desktop"_s) == false;
      });
    }
  }

  // The texts and tooltips of every shown window that look like keys, with their window.
  void collect(const QString& where) {
    for (QWidget* window : shownWindows()) {
      for (const QString& line : visibleTexts(window)) {
        const QString text = line.section(u": "_s, 1);
        if (looksLikeRawKey(text)) raw << where + u" | "_s + line;
      }
    }
  }

  std::unique_ptr<MarovaneApp> app;
  UiWindow* mainWindow = nullptr;
  FakeHostPlatform host;
  FullscreenWorkAreas workAreas;
  QStringList raw;
};

TEST_F(LandedTextsTest, TheMainWindowAndItsSettingsTab) {
  launch({});
  collect(u"main"_s);
  for (QWidget* window : shownWindows()) {
    if (auto* page = window->findChild<marovane::ui::DesktopTabPage*>()) page->settingsButton()->click();
  }
  pumpUntil([] { return false; }, std::chrono::milliseconds(50));
  collect(u"settings"_s);
  EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
}

TEST_F(LandedTextsTest, TheSecurityAndNetworkTabsAndTheirDialogs) {
  launch({});
  marovane::ui::WindowContext& main = mainWindow->context();
  // An own server shows the Network tab's every row.
  auto stored = marovane::testing::settle(bridge.mainSetOption(u"custom-rendezvous-server"_s, u"rs.example.com"_s));
  ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  for (const auto key : {marovane::ui::SettingsTabKey::safety, marovane::ui::SettingsTabKey::network}) {
    marovane::ui::DesktopSettingPage::switch2page(main, key);
    const QString title = key == marovane::ui::SettingsTabKey::safety ? u"text: Permissions"_s : u"text: Disable UDP"_s;
    EXPECT_TRUE(pumpUntil([&] {
      for (QWidget* window : shownWindows()) {
        if (visibleTexts(window).contains(title)) return true;
      }
      return false;
    })) << title.toStdString();
    collect(key == marovane::ui::SettingsTabKey::safety ? u"security tab"_s : u"network tab"_s);
  }
  QTemporaryDir pictures;
  for (const char* name :
       {"change-id", "ip-whitelist", "id-whitelist", "2fa", "bot", "trusted-devices", "server-settings", "proxy"}) {
    const QString dialog = QString::fromLatin1(name);
    ASSERT_GE(security_steps::openDialog(main, dialog, pictures.path(), [](const QString&) {}), 0) << name;
    ASSERT_TRUE(pumpUntil([] {
      for (QWidget* window : shownWindows()) {
        if (!controlLines(window).filter(u"dialog: "_s).isEmpty()) return true;
      }
      return false;
    })) << name;
    collect(dialog);
    for (QWidget* window : shownWindows()) {
      if (auto* alert = window->findChild<marovane::ui::CustomAlertDialog*>()) {
        QTest::keyClick(alert, Qt::Key_Escape);
      }
    }
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
}

TEST_F(LandedTextsTest, EverySessionWindowKind) {
  // The connection-manager window shows only while someone connects: a login request keeps it up
  // with its card.
  {
    QTemporaryDir configDir;
    const QString path = configDir.filePath(u"standin.json"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"incoming": [{"client": {"id": 7, "authorized": false, "is_file_transfer": false,
      "is_view_camera": false, "port_forward": "", "name": "Alice", "peer_id": "123456789",
      "keyboard": true, "clipboard": true, "audio": true, "file": true, "restart": true,
      "recording": true, "block_input": true, "disconnected": false, "from_switch": false,
      "in_voice_call": false, "incoming_voice_call": false}}]})");
    file.close();
    qputenv("MAROVANE_STANDIN_CONFIG", path.toUtf8());
    mvtest_restart_core();
    launch({u"--cm"_s});
    EXPECT_TRUE(pumpUntil([] {
      for (QWidget* window : shownWindows()) {
        if (visibleTexts(window).contains(u"text: Permissions"_s)) return true;
      }
      return false;
    }));
    collect(u"--cm"_s);
    app.reset();
    qunsetenv("MAROVANE_STANDIN_CONFIG");
    mvtest_restart_core();
  }
  const struct {
    QStringList arguments;
    bool sessionWindow;
  } forms[] = {
      {{u"--file-transfer"_s, u"123"_s}, true},
      {{u"--view-camera"_s, u"123"_s}, true},
      {{u"--port-forward"_s, u"123"_s}, true},
      {{u"--terminal"_s, u"123"_s}, true},
      {{u"--install"_s}, false},
  };
  for (const auto& form : forms) {
    launch(form.arguments, form.sessionWindow);
    collect(form.arguments.join(u' '));
  }
  EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
}

TEST_F(LandedTextsTest, TheRemoteWindowWithEachOfItsMenus) {
  launch({u"marovane://connection/new/123"_s}, true);
  collect(u"remote"_s);
  QStringList tooltips;
  for (QWidget* window : shownWindows()) {
    for (auto* button : window->findChildren<marovane::ui::IconSubmenuButton*>()) {
      if (button->isVisible()) tooltips << button->toolTip();
    }
  }
  ASSERT_FALSE(tooltips.isEmpty());
  auto openRoute = [] {
    for (QWidget* window : shownWindows()) {
      for (auto* route : window->findChildren<marovane::ui::PopupMenuRoute*>()) {
        if (route->canPop()) return route;
      }
    }
    return static_cast<marovane::ui::PopupMenuRoute*>(nullptr);
  };
  auto readMenu = [&](const QString& where) {
    ASSERT_TRUE(pumpUntil([&] { return openRoute() != nullptr; })) << where.toStdString();
    // Entries that wait for the session come in a moment later.
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    QTemporaryDir pictures;
    for (const QString& line : listOpenMenu(app.get(), pictures.path())) {
      for (QString label : line.mid(6).split(u" > "_s)) {
        label.remove(u" [checked]"_s).remove(u" [disabled]"_s);
        if (looksLikeRawKey(label)) raw << where + u" | "_s + line;
      }
    }
    collect(where);
    while (auto* route = openRoute()) route->pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  for (const QString& tooltip : tooltips) {
    ASSERT_TRUE(openToolbarMenu(app.get(), tooltip)) << tooltip.toStdString();
    readMenu(tooltip);
  }
  ASSERT_TRUE(openFirstTabMenu(app.get()));
  readMenu(u"tab menu"_s);
  EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
}

TEST_F(LandedTextsTest, TheUpdatesDialogs) {
  using marovane::ui::testing::queueAnswer;
  launch({});
  auto shows = [](const QString& text) {
    return [text] {
      for (QWidget* window : shownWindows()) {
        if (visibleTexts(window).join(u'\n').contains(text)) return true;
      }
      return false;
    };
  };
  // The download fails at once: the core refuses a release outside its prefix.
  queueAnswer("main_get_common", "https://example.com/releases/Marovane-2.0.dmg");
  marovane::bridge::runLogged(marovane::ui::handleUpdate(mainWindow->context(), u"https://example.com/releases/Marovane-2.0.dmg"_s),
                              "handleUpdate");
  ASSERT_TRUE(pumpUntil(shows(u"Retry"_s)));
  collect(u"download failed"_s);
  // A finished download asks to update.
  queueAnswer("main_get_common", "https://example.com/releases/Marovane-2.0.dmg");
  queueAnswer("main_set_common", nullptr);
  queueAnswer("main_get_common_sync", R"({"total_size":10,"downloaded_size":10,"finished":true,"error":null})");
  marovane::bridge::runLogged(marovane::ui::handleUpdate(mainWindow->context(), u"https://example.com/releases/Marovane-2.0.dmg"_s),
                              "handleUpdate");
  ASSERT_TRUE(pumpUntil(shows(u"Downloading Marovane"_s)));
  collect(u"downloading"_s);
  ASSERT_EQ(mvtest_core_event(R"({"name": "download-new-version", "id": "7"})"), 1);
  ASSERT_TRUE(pumpUntil(shows(u"OK (5s)"_s)));
  collect(u"update"_s);
  EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
}

TEST_F(LandedTextsTest, EverySessionDialog) {
  launch({u"marovane://connection/new/123"_s}, true);
  std::shared_ptr<marovane::ui::FFI> ffi;
  for (auto* page : app->multiWindowHost().windowWidget(1)->findChildren<marovane::ui::RemotePage*>()) ffi = page->ffi();
  ASSERT_TRUE(ffi);
  namespace ui = marovane::ui;
  // The end-of-connection note asks for an audited connection.
  auto asking = marovane::testing::settle(bridge.mainSetLocalOption(u"allow-ask-for-note"_s, u"Y"_s));
  auto guid = marovane::testing::settle(bridge.sessionSetAuditGuid(ffi->sessionId(), u"guid-1"_s));
  ASSERT_TRUE(pumpUntil([&] { return asking->done && guid->done; }));
  const std::vector<std::pair<QString, std::function<void()>>> dialogs = {
      {u"password"_s, [&] { marovane::bridge::runLogged(ui::enterUserLoginAndPasswordDialog(ffi), "dialog"); }},
      {u"2fa"_s, [&] { ui::enter2FaDialog(ffi); }},
      {u"wrong password"_s, [&] { ui::wrongPasswordDialog(ffi, u"re-input-password"_s, u"Wrong Password"_s, u"Do you want to enter again?"_s); }},
      {u"wait accept"_s, [&] { ui::showWaitAcceptDialog(ffi, u"wait-remote-accept-nook"_s, u"Prompt"_s,
                                                          u"Please wait for the remote side to accept your session request..."_s); }},
      {u"request elevation"_s, [&] {
         ui::showRequestElevationDialog(ffi);
         for (QWidget* window : shownWindows()) {
           const auto modes = window->findChildren<QRadioButton*>();
           if (!modes.isEmpty()) modes.back()->click();
         }
       }},
      {u"wait uac"_s, [&] { ui::showWaitUacDialog(ffi, u"wait-uac"_s); }},
      {u"elevation error"_s, [&] { ui::showElevationError(ffi, u"elevation-error"_s, u"Elevation Error"_s, u"Failed"_s); }},
      {u"blocked input"_s, [&] { ui::showOnBlockDialog(ffi, u"on-uac"_s, u"Prompt"_s, u"Please wait for confirmation of UAC..."_s); }},
      {u"windows sessions"_s, [&] {
         ui::showWindowsSessionsDialog(u"Multiple Windows sessions found"_s, u"Please select the session you want to connect to"_s, ffi,
                                       uR"([{"sid":"1","name":"Alice"}])"_s);
       }},
      {u"os password"_s, [&] { marovane::bridge::runLogged(ui::showSetOSPassword(ffi, false, std::nullopt, {}), "dialog"); }},
      {u"switch sides"_s, [&] { ui::showConfirmSwitchSidesDialog(ffi, u"123"_s); }},
      {u"restart"_s, [&] { ui::showRestartRemoteDevice(ffi->ffiModel().pi(), u"123"_s, ffi); }},
      {u"toolbar note"_s, [&] { ui::showAuditDialog(ffi); }},
      {u"end-of-connection note"_s, [&] {
         marovane::ui::testing::queueAnswer("session_get_audit_server_sync", "http://127.0.0.1:9/api/audit/conn");
         marovane::bridge::runLogged(ui::showConnEndAuditDialogCloseCanceled(ffi, ui::ConnEndMessage{u"relay-hint2"_s, u"Connection Error"_s, u"Failed"_s}),
                           "dialog");
       }},
      {u"trackpad speed"_s, [&] { ui::trackpadSpeedDialog(ffi); }},
      {u"custom quality"_s, [&] { marovane::bridge::runLogged(ui::customImageQualityDialog(ffi, u"123"_s), "dialog"); }},
      {u"rename"_s, [&] { ui::renameDialog(ffi->dialogManager(), u"old"_s, {}); }},
  };
  for (const auto& [name, open] : dialogs) {
    ffi->dialogManager().dismissAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open();
    EXPECT_TRUE(pumpUntil([&] { return !ffi->dialogManager().tags().isEmpty(); })) << name.toStdString();
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    collect(name);
  }
  ffi->dialogManager().dismissAll();
  EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
}

TEST_F(LandedTextsTest, TheLoginDialogAndItsVerificationCode) {
  using Reply = marovane::ui::testing::LoopbackHttpServer::Reply;
  marovane::ui::testing::LoopbackHttpServer server;
  server.setReplyFor("/api/login-options", Reply::with(200, R"(["oidc/github","oidc/azure","oidc/okta","oidc/sso"])"));
  server.setReplyFor("/api/login", Reply::with(200, R"({"type":"email_check","secret":"s","user":{"name":"bob","email":"bob@example.com"}})"));
  launch({});
  auto stored = marovane::testing::settle(bridge.mainSetOption(u"api-server"_s, server.url("").toString()));
  ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  auto login = marovane::testing::settle(marovane::ui::loginDialog(mainWindow->context()));
  auto form = [] {
    for (QWidget* window : shownWindows()) {
      if (auto* found = window->findChild<marovane::ui::LoginWidgetUserPass*>()) return found;
    }
    return static_cast<marovane::ui::LoginWidgetUserPass*>(nullptr);
  };
  ASSERT_TRUE(pumpUntil([&] { return form() != nullptr && visibleTexts(form()->window()).join(u'\n').contains(u"GitHub"_s); }));
  collect(u"login"_s);

  QTest::keyClicks(form()->userNameField()->lineEdit(), u"bob"_s);
  QTest::keyClicks(form()->passwordField()->lineEdit(), u"pw"_s);
  QTest::keyClick(form()->passwordField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([] {
    for (QWidget* window : shownWindows()) {
      if (window->findChild<marovane::ui::DialogEmailCodeField*>() != nullptr) return true;
    }
    return false;
  })) << server.requests().size() << " " << visibleTexts(form()->window()).join(u'\n').toStdString();
  collect(u"verification code"_s);
  EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
}

}  // namespace
}  // namespace marovane::app::testing
