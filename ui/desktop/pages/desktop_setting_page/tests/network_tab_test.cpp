// The Network tab over the stand-in core: which rows a build and the server in use show, its
// switches, the proxy dialog with its scheme split, and the server-settings dialog with the
// export and import of its four fields.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/desktop_setting_page/network_tab.h"
#include "desktop/pages/desktop_setting_page/proxy_dialog.h"
#include "desktop/pages/desktop_setting_page/server_settings_dialog.h"
#include "orlena_theme/my_theme.h"
#include "settings_window_test.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class NetworkTabTest : public SettingsWindowTest {
 protected:
  void TearDown() override {
    tab.reset();
    SettingsWindowTest::TearDown();
  }
  void open() {
    tab.reset();
    tab = std::make_unique<NetworkSettingsTab>(env);
    tab->resize(700, 1200);
    tab->show();
    settleFor(0ms);
  }
  // The window's dialogs and toasts go over a widget of the test's own.
  void showDialogsOverHost() {
    host.resize(900, 800);
    host.show();
    env->dialogs()->setOverlayState(&host);
  }
  // The card's rows in order, by their titles, and "-" for each divider.
  QStringList rows() const {
    QStringList found;
    if (tab->widget() == nullptr) return found;
    for (QWidget* widget : tab->widget()->findChildren<QWidget*>()) {
      if (!widget->isVisibleTo(tab.get())) continue;
      if (widget->objectName() == u"networkDivider"_s) found << u"-"_s;
      if (widget->objectName() == u"networkTapRow"_s) found << static_cast<QPushButton*>(widget)->text();
      if (widget->objectName() == u"networkSwitch"_s) found << widget->accessibleName();
    }
    return found;
  }
  QWidget* dialog() { return env->dialogs()->tags().isEmpty() ? nullptr : env->dialogs()->viewOf(env->dialogs()->tags().back()); }
  template <typename T>
  T* inDialog(const QString& name) {
    return dialog() != nullptr ? dialog()->findChild<T*>(name) : nullptr;
  }
  QStringList toasts() const {
    QStringList texts;
    for (auto* toast : host.findChildren<QLabel*>(u"toast"_s)) texts << toast->text();
    return texts;
  }

  QWidget host;
  std::unique_ptr<NetworkSettingsTab> tab;
};

TEST_F(NetworkTabTest, TheRowsFollowTheBuildAndTheServerInUse) {
  struct Case {
    const char* build;
    bool ownServer;
    QStringList rows;
  };
  const QStringList ownRows{u"-"_s, u"Allow insecure TLS fallback"_s, u"-"_s, u"Disable UDP"_s};
  const Case cases[] = {
      {"{}", false, {u"ID/Relay Server"_s, u"-"_s, u"Socks5/Http(s) Proxy"_s, u"-"_s, u"Use WebSocket"_s}},
      {R"({"override-settings": {"hide-server-settings": "Y"}})", false,
       {u"Socks5/Http(s) Proxy"_s, u"-"_s, u"Use WebSocket"_s}},
      {R"({"override-settings": {"hide-server-settings": "Y", "hide-proxy-settings": "Y", "hide-websocket-settings": "Y"}})",
       true, {}},
      {"{}", true,
       QStringList{u"ID/Relay Server"_s, u"-"_s, u"Socks5/Http(s) Proxy"_s, u"-"_s, u"Use WebSocket"_s} + ownRows},
      {R"({"build-flags": {"outgoing-only": true}, "override-settings": {"hide-proxy-settings": "Y",
          "hide-websocket-settings": "Y"}})",
       true, {u"ID/Relay Server"_s, u"-"_s, u"Allow insecure TLS fallback"_s}},
  };
  for (const Case& c : cases) {
    tab.reset();
    context.reset();
    start(c.build);
    if (c.ownServer) setOption(u"custom-rendezvous-server"_s, u"rs.example.com"_s);
    open();
    EXPECT_EQ(rows(), c.rows) << c.build << (c.ownServer ? " own server" : "");
  }
}

TEST_F(NetworkTabTest, ANewThemeGivesTheStyledRowsItsColours) {
  start();
  open();
  MyTheme& theme = context->theme();
  const QPalette before = theme.current().palette;
  theme.apply(theme.current().isDark ? ThemeMode::light : ThemeMode::dark);
  const QPalette after = theme.current().palette;
  ASSERT_NE(before.color(QPalette::ButtonText), after.color(QPalette::ButtonText));
  settleFor(0ms);
  auto* row = tab->widget()->findChild<QPushButton*>(u"networkTapRow"_s);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->palette().color(QPalette::ButtonText), after.color(QPalette::ButtonText));
  EXPECT_EQ(row->palette().color(QPalette::Window), after.color(QPalette::Window));
}

TEST_F(NetworkTabTest, TheSwitchesStoreTheirOptionsAndALockedTabHasOnlyTheUnlockButton) {
  start();
  setOption(u"custom-rendezvous-server"_s, u"rs.example.com"_s);
  open();
  auto switchNamed = [this](const QString& name) {
    for (auto* toggle : tab->widget()->findChildren<QCheckBox*>(u"networkSwitch"_s)) {
      if (toggle->accessibleName() == name) return toggle;
    }
    return static_cast<QCheckBox*>(nullptr);
  };
  switchNamed(u"Disable UDP"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(option(u"disable-udp"_s), u"Y"_s);
  EXPECT_TRUE(switchNamed(u"Disable UDP"_s)->isChecked());
  switchNamed(u"Disable UDP"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(option(u"disable-udp"_s), u"N"_s);
  switchNamed(u"Use WebSocket"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(option(u"allow-websocket"_s), u"Y"_s);

  tab.reset();
  context.reset();
  start(R"({"installed": true})");
  setOption(u"custom-rendezvous-server"_s, u"rs.example.com"_s);
  open();
  EXPECT_TRUE(tab->locked());
  QStringList enabled;
  for (QAbstractButton* control : tab->widget()->findChildren<QAbstractButton*>()) {
    if (control->isVisibleTo(tab.get()) && control->isEnabled()) enabled << control->objectName();
  }
  EXPECT_EQ(enabled, QStringList{u"unlockButton"_s});
}

TEST(ProxyAddressTest, TheSchemeIsLeftOutOfTheTest) {
  const std::pair<QString, QString> cases[] = {{u"socks5://127.0.0.1:1080"_s, u"127.0.0.1:1080"_s},
                                               {u"http://proxy.example.com:3128"_s, u"proxy.example.com:3128"_s},
                                               {u"proxy.example.com:3128"_s, u"proxy.example.com:3128"_s},
                                               {u"a://b://c"_s, u"b://c"_s},
                                               {u"socks5://h:1080://evil"_s, u"h:1080://evil"_s},
                                               {u"://h:1"_s, u"h:1"_s}};
  for (const auto& [address, tested] : cases) EXPECT_EQ(proxyAddressToTest(address), tested) << address.toStdString();
}

TEST_F(NetworkTabTest, TheProxyIsTestedWithoutItsSchemeAndStoredWithIt) {
  start();
  showDialogsOverHost();
  auto stored = settle(bridge.mainSetSocks(u"socks5://old.example.com:1080"_s, u"ana"_s, u"pw"_s));
  ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  auto opened = settle(changeSocks5Proxy(env, *env->dialogs()));
  settleFor(0ms);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(inDialog<QLineEdit>(u"proxyServer"_s)->text(), u"socks5://old.example.com:1080"_s);
  EXPECT_EQ(inDialog<QLineEdit>(u"proxyUsername"_s)->text(), u"ana"_s);
  auto* password = inDialog<PasswordWidget>(u"proxyPassword"_s);
  EXPECT_EQ(password->lineEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->lineEdit()->maxLength(), int(bridge.mainMaxEncryptLen().value_or(0)));

  inDialog<QLineEdit>(u"proxyServer"_s)->setText(u" socks5://bad host:1080 "_s);
  inDialog<QPushButton>(u"OK"_s)->click();
  settleFor(0ms);
  EXPECT_FALSE(inDialog<QLabel>(u"proxyServerError"_s)->text().isEmpty());
  EXPECT_EQ(journalCalls("main_test_if_valid_server").back()["server"], "bad host:1080");
  EXPECT_EQ(journalCalls("main_test_if_valid_server").back()["testWithProxy"], false);
  EXPECT_TRUE(journalCalls("main_set_socks").size() == 1U) << "nothing stored";

  inDialog<QLineEdit>(u"proxyServer"_s)->setText(u" socks5://127.0.0.1:1080 "_s);
  inDialog<QPushButton>(u"OK"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(journalCalls("main_test_if_valid_server").back()["server"], "127.0.0.1:1080");
  EXPECT_EQ(journalCalls("main_set_socks").back()["proxy"], "socks5://127.0.0.1:1080");
  EXPECT_EQ(journalCalls("main_set_socks").back()["username"], "ana");

  // An empty address is stored without a test; a list of another length opens empty fields.
  queueAnswer("main_get_socks", nlohmann::ordered_json::array({"only one"}));
  auto again = settle(changeSocks5Proxy(env, *env->dialogs()));
  settleFor(0ms);
  EXPECT_TRUE(inDialog<QLineEdit>(u"proxyServer"_s)->text().isEmpty());
  EXPECT_TRUE(inDialog<QLineEdit>(u"proxyUsername"_s)->text().isEmpty());
  const std::size_t tests = journalCalls("main_test_if_valid_server").size();
  inDialog<QLineEdit>(u"proxyUsername"_s)->setText(u"bob"_s);
  inDialog<QPushButton>(u"OK"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(journalCalls("main_test_if_valid_server").size(), tests);
  EXPECT_EQ(journalCalls("main_set_socks").back()["proxy"], "");
  EXPECT_EQ(journalCalls("main_set_socks").back()["username"], "bob");
}

TEST_F(NetworkTabTest, AFixedProxyIsReadOnly) {
  start(R"({"override-settings": {"proxy-url": "socks5://fixed.example.com:1080"}})");
  showDialogsOverHost();
  auto opened = settle(changeSocks5Proxy(env, *env->dialogs()));
  settleFor(0ms);
  EXPECT_FALSE(inDialog<QLineEdit>(u"proxyServer"_s)->isEnabled());
  EXPECT_FALSE(inDialog<QLineEdit>(u"proxyUsername"_s)->isEnabled());
  EXPECT_EQ(inDialog<QPushButton>(u"OK"_s), nullptr);
}

TEST_F(NetworkTabTest, ExportThenImportRestoresTheFourFieldsAndStoresThem) {
  start();
  showDialogsOverHost();
  int saved = 0;
  showServerSettingsWithValue(ServerConfig{u" id.example.com/ "_s, u"relay.example.com"_s, u"https://api.example.com/"_s,
                                           u" OeVuKk5nlHiXp+APNn0Y3pC1Iwpwn44JGqrQCsWqmBw= "_s},
                              env, *env->dialogs(), [&saved] { ++saved; });
  settleFor(0ms);
  ASSERT_NE(dialog(), nullptr);
  inDialog<QToolButton>(u"exportServerConfig"_s)->click();
  settleFor(0ms);
  const QString exported = QGuiApplication::clipboard()->text();
  EXPECT_EQ(ServerConfig::decode(exported),
            (ServerConfig{u"id.example.com/"_s, u"relay.example.com"_s, u"https://api.example.com/"_s,
                          u"OeVuKk5nlHiXp+APNn0Y3pC1Iwpwn44JGqrQCsWqmBw="_s}));
  EXPECT_TRUE(toasts().contains(u"Export server configuration successfully"_s));

  for (const char* name : {"idServerField", "relayServerField", "apiServerField", "serverKeyField"}) {
    inDialog<QLineEdit>(QString::fromLatin1(name))->clear();
  }
  inDialog<QToolButton>(u"importServerConfig"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(inDialog<QLineEdit>(u"idServerField"_s)->text(), u"id.example.com"_s) << "one trailing \"/\" goes";
  EXPECT_EQ(inDialog<QLineEdit>(u"relayServerField"_s)->text(), u"relay.example.com"_s);
  EXPECT_EQ(inDialog<QLineEdit>(u"apiServerField"_s)->text(), u"https://api.example.com"_s);
  EXPECT_EQ(inDialog<QLineEdit>(u"serverKeyField"_s)->text(), u"OeVuKk5nlHiXp+APNn0Y3pC1Iwpwn44JGqrQCsWqmBw="_s);
  EXPECT_EQ(option(u"custom-rendezvous-server"_s), u"id.example.com"_s) << "an import stores at once";
  EXPECT_TRUE(toasts().contains(u"Import server configuration successfully"_s));

  // A text that does not decode changes nothing.
  QGuiApplication::clipboard()->setText(u"garbage!"_s);
  inDialog<QLineEdit>(u"relayServerField"_s)->setText(u"typed.example.com"_s);
  inDialog<QToolButton>(u"importServerConfig"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(inDialog<QLineEdit>(u"relayServerField"_s)->text(), u"typed.example.com"_s);
  EXPECT_EQ(option(u"relay-server"_s), u"relay.example.com"_s);
  EXPECT_TRUE(toasts().contains(u"Invalid server configuration"_s));
  QGuiApplication::clipboard()->clear();
  inDialog<QToolButton>(u"importServerConfig"_s)->click();
  settleFor(0ms);
  EXPECT_TRUE(toasts().contains(u"Clipboard is empty"_s));

  // OK checks the fields: a bad relay keeps the dialog open with its reason.
  inDialog<QLineEdit>(u"relayServerField"_s)->setText(u"bad host!"_s);
  inDialog<QPushButton>(u"OK"_s)->click();
  settleFor(0ms);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(toasts().contains(u"Failed"_s));
  bool reasonShown = false;
  for (auto* error : dialog()->findChildren<QLabel*>(u"serverFieldError"_s)) reasonShown = reasonShown || !error->text().isEmpty();
  EXPECT_TRUE(reasonShown);
  EXPECT_EQ(saved, 0);
  inDialog<QLineEdit>(u"relayServerField"_s)->setText(u"relay2.example.com"_s);
  inDialog<QPushButton>(u"OK"_s)->click();
  settleFor(0ms);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(option(u"relay-server"_s), u"relay2.example.com"_s);
  EXPECT_TRUE(toasts().contains(u"Successful"_s));
}

TEST_F(NetworkTabTest, ServerOptionsThatAreNoObjectOpenEmptyFields) {
  start();
  showDialogsOverHost();
  setOption(u"custom-rendezvous-server"_s, u"rs.example.com"_s);
  queueAnswer("main_get_options", "[1, 2]");
  auto opened = settle(showServerSettings(env, *env->dialogs()));
  settleFor(0ms);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(inDialog<QLineEdit>(u"idServerField"_s)->text().isEmpty());
  env->dialogs()->dismissAll();
  auto read = settle(showServerSettings(env, *env->dialogs()));
  settleFor(0ms);
  EXPECT_EQ(inDialog<QLineEdit>(u"idServerField"_s)->text(), u"rs.example.com"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
