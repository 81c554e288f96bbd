// The session tab's right-click menu: which entries a tab gets from its peer, permissions and
// window, and what moving, hiding the toolbar and closing do.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/pages/remote_tab_page/session_tab_menu.h"
#include "desktop/pages/remote_tab_page/connection_tab_page.h"
#include "desktop/screen/tests/tab_page_fixture.h"
#include "desktop/widgets/menu/popup_menu_item.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "common/widgets/custom_alert_dialog.h"
#include "dialog_test_support.h"
#include "models/peer_info/peer_info.h"
#include "models/session_model/ffi.h"

namespace marovane::ui::testing {
namespace {

class SessionTabMenuTest : public TabPageTest {
 protected:
  void SetUp() override {
    TabPageTest::SetUp();
    windows->add(0);
  }
  void TearDown() override {
    qunsetenv("MAROVANE_STANDIN_CONFIG");
    TabPageTest::TearDown();
  }

  // The entries' items: a label per button, "-" for the divider.
  std::vector<QString> labels(const MenuEntries& entries) {
    std::vector<QString> found;
    for (QWidget* item : buildMenuItems(entries, {})) {
      auto* row = qobject_cast<PopupMenuItem*>(item);
      if (row == nullptr) {
        found.push_back(QStringLiteral("-"));
      } else {
        auto* label = row->findChild<QLabel*>();
        found.push_back(label ? label->text() : QString());
      }
      owned_.emplace_back(item);
    }
    return found;
  }
  // Taps the item with the label.
  void tap(const MenuEntries& entries, const QString& text) {
    for (QWidget* item : buildMenuItems(entries, {})) {
      owned_.emplace_back(item);
      auto* row = qobject_cast<PopupMenuItem*>(item);
      auto* label = row ? row->findChild<QLabel*>() : nullptr;
      if (label && label->text() == text) {
        row->handleTap();
        return;
      }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
  }
  std::vector<std::unique_ptr<QWidget>> owned_;
  QTemporaryDir configDir_;
};

TEST_F(SessionTabMenuTest, EntriesFollowThePeerThePermissionsAndTheWindow) {
  struct Case {
    const char* platform;
    bool sas;
    std::map<QString, bool> permissions;
    bool viewOnly;
    bool twoTabs;
    std::vector<const char*> expected;
  };
  const Case cases[] = {
      {"Windows", false, {}, false, false,
       {"Hide Toolbar", "Restart remote device", "Insert Lock", "-", "Copy Fingerprint", "Close"}},
      {"Windows", true, {}, false, true,
       {"Hide Toolbar", "Move tab to new window", "Restart remote device", "Insert Lock", "Insert Ctrl + Alt + Del", "-",
        "Copy Fingerprint", "Close"}},
      {"Linux", false, {}, false, false,
       {"Hide Toolbar", "Restart remote device", "Insert Lock", "Insert Ctrl + Alt + Del", "-", "Copy Fingerprint",
        "Close"}},
      {"Mac OS", true, {{QStringLiteral("restart"), false}}, false, false,
       {"Hide Toolbar", "Insert Lock", "Insert Ctrl + Alt + Del", "-", "Copy Fingerprint", "Close"}},
      {"Linux", true, {{QStringLiteral("keyboard"), false}}, false, false,
       {"Hide Toolbar", "Restart remote device", "-", "Copy Fingerprint", "Close"}},
      {"Linux", true, {}, true, false, {"Hide Toolbar", "Restart remote device", "-", "Copy Fingerprint", "Close"}},
      {"Android", true, {{QStringLiteral("keyboard"), false}}, false, false,
       {"Hide Toolbar", "-", "Copy Fingerprint", "Close"}},
  };
  ConnectionTabPage page(*context, json(R"({"id":"123"})"), hooks());
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.platform << (c.sas ? " sas" : "") << (c.viewOnly ? " view-only" : "")
                                      << (c.twoTabs ? " two tabs" : ""));
    if (c.twoTabs && page.controller().length() == 1) call("new_remote_desktop", jsonText(R"({"id":"456"})"));
    if (!c.twoTabs && page.controller().length() == 2) page.controller().closeBy(QStringLiteral("456"));
    const SessionTabMenuTarget target = sessionTabMenuTarget(page.controller(), QStringLiteral("123"));
    ASSERT_TRUE(target.ffi);
    auto& model = target.ffi->ffiModel();
    model.pi().platform = QString::fromUtf8(c.platform);
    model.pi().sasEnabled = c.sas;
    model.setPermissions(c.permissions);
    model.setViewOnly(QStringLiteral("123"), c.viewOnly);
    std::vector<QString> expected;
    for (const char* label : c.expected) expected.push_back(QString::fromUtf8(label));
    EXPECT_EQ(labels(sessionTabMenuEntries(*context, page.controller(), QStringLiteral("123"), target, {})), expected);
  }
}

TEST_F(SessionTabMenuTest, CameraTabsOfferOnlyTheToolbarMoveFingerprintAndClose) {
  ConnectionTabPage page(*context, json(R"({"id":"123"})"), hooks());
  call("new_remote_desktop", jsonText(R"({"id":"456"})"));
  SessionTabMenuTarget target = sessionTabMenuTarget(page.controller(), QStringLiteral("123"));
  target.camera = true;
  target.ffi->ffiModel().pi().platform = QStringLiteral("Linux");
  const std::vector<QString> expected{QStringLiteral("Hide Toolbar"), QStringLiteral("Move tab to new window"),
                                      QStringLiteral("-"), QStringLiteral("Copy Fingerprint"), QStringLiteral("Close")};
  const MenuEntries entries = sessionTabMenuEntries(*context, page.controller(), QStringLiteral("123"), target, {});
  EXPECT_EQ(labels(entries), expected);
  tap(entries, QStringLiteral("Move tab to new window"));
  ASSERT_TRUE(pumpUntil([&] { return !windows->callsOf(QStringLiteral("move_tab_to_new_window")).empty(); }));
  EXPECT_EQ(windows->callsOf(QStringLiteral("move_tab_to_new_window")).front().arguments,
            QJsonValue(QStringLiteral("5,123,%1,ViewCamera").arg(target.ffi->sessionId().toString())));
}

TEST_F(SessionTabMenuTest, MovingSendsTheTabToWindowZeroAndThenCloses) {
  ConnectionTabPage page(*context, json(R"({"id":"123"})"), hooks());
  call("new_remote_desktop", jsonText(R"({"id":"456"})"));
  const SessionTabMenuTarget target = sessionTabMenuTarget(page.controller(), QStringLiteral("456"));
  int cancelled = 0;
  const MenuEntries entries =
      sessionTabMenuEntries(*context, page.controller(), QStringLiteral("456"), target, [&] { ++cancelled; });
  tap(entries, QStringLiteral("Move tab to new window"));
  ASSERT_TRUE(pumpUntil([&] { return cancelled == 1; }));
  const auto calls = windows->callsOf(QStringLiteral("move_tab_to_new_window"));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.front().target, 0);
  EXPECT_EQ(calls.front().arguments,
            QJsonValue(QStringLiteral("5,456,%1,RemoteDesktop").arg(target.ffi->sessionId().toString())));
}

TEST_F(SessionTabMenuTest, TheToolbarEntryFollowsTheHiddenStateWhileOpen) {
  ConnectionTabPage page(*context, json(R"({"id":"123"})"), hooks());
  const SessionTabMenuTarget target = sessionTabMenuTarget(page.controller(), QStringLiteral("123"));
  int cancelled = 0;
  const MenuEntries entries =
      sessionTabMenuEntries(*context, page.controller(), QStringLiteral("123"), target, [&] { ++cancelled; });
  std::vector<QWidget*> items = buildMenuItems(entries, {});
  for (QWidget* item : items) owned_.emplace_back(item);
  auto* label = items.front()->findChild<QLabel*>();
  EXPECT_EQ(label->text(), QStringLiteral("Hide Toolbar"));
  qobject_cast<PopupMenuItem*>(items.front())->handleTap();
  ASSERT_TRUE(pumpUntil([&] { return target.toolbarState->hide(); }));
  EXPECT_EQ(label->text(), QStringLiteral("Show Toolbar"));
  EXPECT_EQ(cancelled, 1);
}

TEST_F(SessionTabMenuTest, CloseKeepsTheTabWhenTheNoteIsCancelled) {
  useStandinPeer(configDir_.path(), {{"flow", "none"}, {"audit_server", "http://127.0.0.1:9"}});
  ConnectionTabPage page(*context, json(R"({"id":"123"})"), hooks());
  call("new_remote_desktop", jsonText(R"({"id":"456"})"));
  const SessionTabMenuTarget target = sessionTabMenuTarget(page.controller(), QStringLiteral("456"));
  askForNoteAtEnd(context->platformFFI().ffiBind(), target.ffi->sessionId());
  const QWidget& overlay = *target.ffi->dialogManager().overlay();
  int cancelled = 0;
  const MenuEntries entries =
      sessionTabMenuEntries(*context, page.controller(), QStringLiteral("456"), target, [&] { ++cancelled; });
  tap(entries, QStringLiteral("Close"));
  ASSERT_TRUE(pumpUntil([&] { return pressDialogButton(overlay, QStringLiteral("Cancel")); })) << "the note is asked";
  deliverReplies();
  EXPECT_EQ(page.controller().length(), 2);
  EXPECT_EQ(cancelled, 0);
  tap(entries, QStringLiteral("Close"));
  ASSERT_TRUE(pumpUntil([&] { return pressDialogButton(overlay, QStringLiteral("OK")); }));
  ASSERT_TRUE(pumpUntil([&] { return page.controller().length() == 1; }));
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(page.controller().state().tabs.front().key, QStringLiteral("123"));
}

TEST_F(SessionTabMenuTest, RestartAsksAboutTheTabsOwnPeerAndRestartsItsSession) {
  ConnectionTabPage page(*context, json(R"({"id":"123"})"), hooks());
  call("new_remote_desktop", jsonText(R"({"id":"456"})"));
  const SessionTabMenuTarget target = sessionTabMenuTarget(page.controller(), QStringLiteral("456"));
  PeerInfo& pi = target.ffi->ffiModel().pi();
  pi.platform = QStringLiteral("Windows");
  pi.username = QStringLiteral("ana");
  pi.hostname = QStringLiteral("lab");
  tap(sessionTabMenuEntries(*context, page.controller(), QStringLiteral("456"), target, {}),
      QStringLiteral("Restart remote device"));
  const QWidget& overlay = *target.ffi->dialogManager().overlay();
  ASSERT_EQ(shownDialogs(overlay).size(), 1u);
  bool named = false;
  for (auto* label : shownDialogs(overlay).front()->findChildren<QLabel*>()) {
    named = named || label->text() == QStringLiteral("Are you sure you want to restart \nana@lab(456) ?");
  }
  EXPECT_TRUE(named);
  ASSERT_TRUE(pressDialogButton(overlay, QStringLiteral("OK")));
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_restart_remote_device").empty(); }));
  EXPECT_EQ(callsOf("session_restart_remote_device").front()["sessionId"], target.ffi->sessionId().toString(QUuid::WithoutBraces).toStdString());
}

}  // namespace
}  // namespace marovane::ui::testing
