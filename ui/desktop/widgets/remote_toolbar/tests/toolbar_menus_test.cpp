// The toolbar's Control and Keyboard menus built from a session's state, the shortcuts they keep
// in step, the screenshot guard, block input, the Wayland keyboard consent and display cycling.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QSlider>
#include <algorithm>
#include <map>
#include <set>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/widgets/remote_toolbar/edge_thickness_control.h"
#include "desktop/widgets/remote_toolbar/keyboard_layout_chooser.h"
#include "desktop/widgets/remote_toolbar/keyboard_menu_entries.h"
#include "desktop/widgets/remote_toolbar/monitor_cycle.h"
#include "desktop/widgets/remote_toolbar/monitor_menu.h"
#include "desktop/widgets/remote_toolbar/toolbar_bar.h"
#include "desktop/widgets/remote_toolbar/toolbar_controls.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"
#include "desktop/widgets/remote_toolbar/toolbar_keyboard_toggles.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_test_controls.h"
#include "models/state_global/state_global.h"
#include "common/widgets/dialog/note_text_field.h"
#include "common/widgets/dialog/password_widget.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;

// Counts the presses each watched widget receives.
class PressCounter : public QObject {
 public:
  explicit PressCounter(std::map<QWidget*, int>& presses) : presses_(presses) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) ++presses_[static_cast<QWidget*>(watched)];
    return false;
  }

 private:
  std::map<QWidget*, int>& presses_;
};

class ToolbarMenusTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    usePeer({{"flow", "none"}});
  }

  // Triggers the shortcut action as the core does; true when a handler was registered for it.
  bool trigger(const QString& action) {
    const bool registered = ffi->shortcutModel().hasAction(action);
    ffi->shortcutModel().onTriggered(action);
    deliverReplies();
    return registered;
  }

  // A started remote-desktop session to a peer of this platform and version with two displays.
  void startPeer(const QString& platform, const QString& version = QStringLiteral("1.4.8"),
                 ConnType type = ConnType::defaultConn) {
    FfiStartArgs args;
    args.id = QStringLiteral("123");
    args.isViewCamera = type == ConnType::viewCamera;
    startSession(args);
    auto& pi = ffi->ffiModel().pi();
    pi.platform = platform;
    pi.version = version;
    pi.setDisplays({Display{}, Display{.x = 1080}});
  }

  std::vector<QString> controlLabels() {
    std::vector<QString> labels;
    for (const auto& entry : toolbarControls(page.get(), QStringLiteral("123"), ffi))
      if (!entry.divider) labels.push_back(entry.child);
    return labels;
  }
  static bool has(const std::vector<QString>& labels, const char* label) {
    return std::ranges::find(labels, QString::fromUtf8(label)) != labels.end();
  }
  TTextMenu controlEntry(const QString& label) {
    for (auto& entry : toolbarControls(page.get(), QStringLiteral("123"), ffi))
      if (entry.child == label) return entry;
    ADD_FAILURE() << "no entry " << label.toStdString();
    return {};
  }
  std::vector<KeyboardMenuEntry> keyboardEntries() {
    auto task = keyboardMenuEntries(ffi, QStringLiteral("123"));
    std::optional<std::vector<KeyboardMenuEntry>> result;
    [](auto t, auto& out) -> QCoro::Task<void> { out = co_await std::move(t); }(std::move(task), result);
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
    return result.value_or(std::vector<KeyboardMenuEntry>{});
  }
  static const KeyboardMenuEntry* find(const std::vector<KeyboardMenuEntry>& entries, const QString& label) {
    for (const auto& entry : entries)
      if (entry.label == label) return &entry;
    return nullptr;
  }
  QPushButton* dialogButtonNamed(const QString& text) {
    for (const QString& tag : ffi->dialogManager().tags())
      for (auto* b : ffi->dialogManager().viewOf(tag)->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
  }
};

TEST_F(ToolbarMenusTest, ControlEntriesFollowConnectionKindPeerAndPermissions) {
  startPeer(QStringLiteral("Windows"), QStringLiteral("1.4.8"), ConnType::viewCamera);
  for (const QString& label : controlLabels())
    EXPECT_TRUE(label == QStringLiteral("Refresh") || label == QStringLiteral("Take screenshot")) << label.toStdString();
  EXPECT_TRUE(has(controlLabels(), "Take screenshot"));

  ffi->connType = ConnType::defaultConn;
  ffi->ffiModel().pi().version.clear();
  EXPECT_FALSE(has(controlLabels(), "Refresh"));
  EXPECT_FALSE(trigger(QStringLiteral("refresh")));

  ffi->ffiModel().pi().version = QStringLiteral("1.4.8");
  ffi->ffiModel().pi().platform = QStringLiteral("Linux");
  queueAnswer("peer_get_sessions_count", 1);
  const auto full = controlLabels();
  for (const char* label : {"OS Password", "Send clipboard keystrokes", "Transfer file", "Insert Ctrl + Alt + Del",
                            "Restart remote device", "Insert Lock", "Switch Sides", "Refresh"})
    EXPECT_TRUE(has(full, label)) << label;

  queueAnswer("peer_get_sessions_count", 2);
  EXPECT_FALSE(has(controlLabels(), "Switch Sides"));
  EXPECT_FALSE(trigger(QStringLiteral("switch_sides")));
}

TEST_F(ToolbarMenusTest, TheOsPasswordIsAskedOnceThenTypedAndItsIconOnlyEdits) {
  startPeer(QStringLiteral("Windows"));
  ffi->ffiModel().setPermissions({{QStringLiteral("keyboard"), true}});
  controlEntry(QStringLiteral("OS Password")).onPressed();
  ASSERT_TRUE(pumpUntil([&] { return page->findChild<PasswordWidget*>() != nullptr; })) << "none stored: it is asked";
  QTest::keyClicks(page->findChild<PasswordWidget*>()->lineEdit(), QStringLiteral("os-pw"));
  dialogButtonNamed(QStringLiteral("OK"))->click();
  ASSERT_TRUE(pumpUntil([] { return callsOf("session_input_os_password").size() == 1; })) << "and typed at once";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  controlEntry(QStringLiteral("OS Password")).onPressed();
  ASSERT_TRUE(pumpUntil([] { return callsOf("session_input_os_password").size() == 2; }));
  EXPECT_EQ(callsOf("session_input_os_password").back()["value"], "os-pw");
  EXPECT_TRUE(ffi->dialogManager().tags().isEmpty()) << "a stored one is typed without asking";

  // The icon edits without typing; the press of the row that comes with it does nothing.
  TTextMenu entry = controlEntry(QStringLiteral("OS Password"));
  ASSERT_TRUE(entry.trailingIcon);
  entry.trailingIcon->onPressed();
  entry.onPressed();
  ASSERT_TRUE(pumpUntil([&] { return dialogButtonNamed(QStringLiteral("Cancel")) != nullptr; }));
  EXPECT_EQ(page->findChild<PasswordWidget*>()->text(), QStringLiteral("os-pw"));
  dialogButtonNamed(QStringLiteral("Cancel"))->click();
  deliverReplies();
  EXPECT_EQ(callsOf("session_input_os_password").size(), 2u);
}

// While the OS-password dialog is up, its mask leaves the toolbar's Close at hand: a press on
// it reaches the button, which ends the session, and one on any other toolbar button does not.
TEST_F(ToolbarMenusTest, TheCloseButtonTakesItsPressWhileTheOsPasswordIsAsked) {
  startPeer(QStringLiteral("Windows"));
  ffi->ffiModel().setPermissions({{QStringLiteral("keyboard"), true}});
  page->resize(900, 600);
  page->show();
  ToolbarBar row(*context, QStringLiteral("123"), ffi, page.get());
  row.refresh();
  row.move(100, 0);
  row.show();
  controlEntry(QStringLiteral("OS Password")).onPressed();
  ASSERT_TRUE(pumpUntil([&] { return page->findChild<PasswordWidget*>() != nullptr; }));
  QCoreApplication::processEvents();
  std::map<QWidget*, int> presses;
  PressCounter counter(presses);
  for (QWidget* button : {static_cast<QWidget*>(row.closeButton()), static_cast<QWidget*>(row.controlMenu())}) {
    button->installEventFilter(&counter);
    QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, button->mapTo(page.get(), button->rect().center()));
  }
  EXPECT_EQ(presses[row.closeButton()], 1);
  EXPECT_EQ(presses[row.controlMenu()], 0) << "the mask let a press through to the rest of the toolbar";
}

TEST_F(ToolbarMenusTest, TheNoteEntryOpensTheNoteOfALoggedInAccount) {
  startPeer(QStringLiteral("Windows"));
  auto stored = settle(ffi->bridge().mainSetLocalOption(QStringLiteral("access_token"), QStringLiteral("tok")));
  ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  controlEntry(QStringLiteral("Note")).onPressed();
  ASSERT_TRUE(pumpUntil([&] { return page->findChild<NoteTextField*>() != nullptr; }));
}

TEST_F(ToolbarMenusTest, ViewOnlyHidesInputEntriesAndDisablesTogglesWithTheirShortcuts) {
  startPeer(QStringLiteral("Linux"));
  ASSERT_EQ(toolbarKeyboardToggles(ffi).size(), 3u);  // no relative mouse mode without the host's support
  EXPECT_TRUE(trigger(QStringLiteral("toggle_swap_ctrl_cmd")));
  ffi->ffiModel().setViewOnly(QStringLiteral("123"), true);

  const auto labels = controlLabels();
  EXPECT_FALSE(has(labels, "Insert Ctrl + Alt + Del"));
  EXPECT_FALSE(has(labels, "Insert Lock"));
  const auto toggles = toolbarKeyboardToggles(ffi);
  std::vector<QString> toggleLabels;
  for (const auto& toggle : toggles) {
    toggleLabels.push_back(toggle.child);
    EXPECT_FALSE(toggle.onChanged) << toggle.child.toStdString();
  }
  EXPECT_EQ(toggleLabels, (std::vector<QString>{QStringLiteral("Swap control-command key"),
                                                QStringLiteral("Reverse mouse wheel"),
                                                QStringLiteral("Swap left and right mouse buttons")}));
  EXPECT_FALSE(trigger(QStringLiteral("toggle_swap_ctrl_cmd")));
  EXPECT_FALSE(trigger(QStringLiteral("toggle_swap_left_right_mouse")));
}

TEST_F(ToolbarMenusTest, MacPeerHasNoSwapControlCommandAndMissingKeyboardHidesTheMenu) {
  startPeer(QStringLiteral("Mac OS"));
  for (const auto& toggle : toolbarKeyboardToggles(ffi))
    EXPECT_NE(toggle.child, QStringLiteral("Swap control-command key"));
  EXPECT_TRUE(hasKeyboardMenu(*ffi));
  ffi->ffiModel().setPermissions({{QStringLiteral("keyboard"), false}});
  EXPECT_FALSE(hasKeyboardMenu(*ffi));
}

TEST_F(ToolbarMenusTest, SecondScreenshotWithinTheGuardTakesNoneAndRemovesTheShortcut) {
  startPeer(QStringLiteral("Windows"));
  controlEntry(QStringLiteral("Take screenshot")).onPressed();
  EXPECT_TRUE(trigger(QStringLiteral("screenshot")));  // guarded: takes none
  deliverReplies();
  EXPECT_EQ(callsOf("session_take_screenshot").size(), 1u);

  const auto pending = controlEntry(QStringLiteral("Taking screenshot ..."));
  EXPECT_FALSE(pending.onPressed);
  EXPECT_FALSE(trigger(QStringLiteral("screenshot")));

  clock.advance(std::chrono::seconds(30));
  controlEntry(QStringLiteral("Take screenshot")).onPressed();
  deliverReplies();
  EXPECT_EQ(callsOf("session_take_screenshot").size(), 2u);
}

TEST_F(ToolbarMenusTest, ScreenshotOfAllDisplaysShowsTheMergedScreenBoxAndStartsNoTimer) {
  startPeer(QStringLiteral("Windows"));
  ffi->ffiModel().pi().currentDisplay = -1;
  controlEntry(QStringLiteral("Take screenshot")).onPressed();
  deliverReplies();
  EXPECT_TRUE(callsOf("session_take_screenshot").empty());
  EXPECT_FALSE(ffi->ffiModel().screenshotTimer().isActive());
  EXPECT_EQ(ffi->dialogManager().tags().size(), 1);
}

TEST_F(ToolbarMenusTest, BlockInputFlipsAtOnceAndAFailedToggleRevertsIt) {
  startPeer(QStringLiteral("Windows"));
  auto* blocked = findIfPresent<BlockInputState>(context->registry(), QStringLiteral("123"));
  ASSERT_NE(blocked, nullptr);
  controlEntry(QStringLiteral("Block user input")).onPressed();
  EXPECT_TRUE(blocked->value());
  ASSERT_TRUE(pumpUntil([&] { return callsOf("session_toggle_option").size() == 1; }));
  EXPECT_EQ(callsOf("session_toggle_option")[0]["value"], "block-input");

  mvtest_fail_next("session_toggle_option", "E", "refused");
  controlEntry(QStringLiteral("Unblock user input")).onPressed();
  EXPECT_FALSE(blocked->value());
  EXPECT_TRUE(pumpUntil([&] { return blocked->value(); }));
}

TEST_F(ToolbarMenusTest, WaylandConsentAsksOncePerSessionAndResetAsksAgain) {
  startPeer(QStringLiteral("Linux"));
  ffi->ffiModel().pi().replacePlatformAdditions(QStringLiteral(R"({"is_wayland":true})"));
  QGuiApplication::clipboard()->setText(QStringLiteral("typed"));
  const auto send = [&] { controlEntry(QStringLiteral("Send clipboard keystrokes")).onPressed(); };

  send();
  deliverReplies();
  EXPECT_TRUE(callsOf("session_input_string").empty());
  auto* ok = dialogButtonNamed(QStringLiteral("OK"));
  ASSERT_NE(ok, nullptr);
  ok->click();
  ASSERT_TRUE(pumpUntil([&] { return callsOf("session_input_string").size() == 1; }));
  EXPECT_TRUE(pumpUntil([&] { return ffi->dialogManager().tags().isEmpty(); }));

  send();
  ASSERT_TRUE(pumpUntil([&] { return callsOf("session_input_string").size() == 2; }));
  EXPECT_TRUE(ffi->dialogManager().tags().isEmpty());
  EXPECT_TRUE(callsOf("main_set_peer_option").empty());  // not remembered

  controlEntry(QStringLiteral("Ask again about Wayland keyboard input")).onPressed();
  EXPECT_TRUE(pumpUntil([&] {
    for (auto* label : page->findChildren<QLabel*>())
      if (label->text() == QStringLiteral("Successful")) return true;
    return false;
  }));
  send();
  deliverReplies();
  EXPECT_NE(dialogButtonNamed(QStringLiteral("OK")), nullptr);
  EXPECT_EQ(callsOf("session_input_string").size(), 2u);
}

TEST_F(ToolbarMenusTest, MonitorCycleLabelsAndWrapsAndPressingTheShownDisplaySwitchesNothing) {
  startPeer(QStringLiteral("Windows"));
  auto* current = findIfPresent<CurrentDisplayState>(context->registry(), QStringLiteral("123"));
  ASSERT_NE(current, nullptr);
  current->set(-1);
  EXPECT_EQ(MonitorCycle(QStringLiteral("123"), ffi).label(), QStringLiteral("*"));
  EXPECT_EQ(MonitorCycle(QStringLiteral("123"), ffi).tooltip(QStringLiteral("Switch display")),
            QStringLiteral("Switch display (*/2)"));

  current->set(1);
  ffi->ffiModel().pi().currentDisplay = 1;
  MonitorCycle(QStringLiteral("123"), ffi).next();
  ASSERT_TRUE(pumpUntil([&] { return callsOf("session_switch_display").size() == 1; }));
  EXPECT_EQ(callsOf("session_switch_display")[0]["value"], Json::array({0}));

  current->set(0);
  ffi->ffiModel().pi().currentDisplay = 0;
  onMonitorPressed(*ffi, QStringLiteral("123"), 0, false);
  deliverReplies();
  EXPECT_EQ(callsOf("session_switch_display").size(), 1u);
}

TEST_F(ToolbarMenusTest, PinIsWrittenAsItsOwnObject) {
  startPeer(QStringLiteral("Windows"));
  ToolbarState state(ffi->bridge());
  EXPECT_FALSE(state.pin());
  [](ToolbarState& s) -> QCoro::Task<void> { co_await s.switchPin(); }(state);
  ASSERT_TRUE(pumpUntil([&] { return !callsOf("set_local_ui_option").empty(); }));
  EXPECT_EQ(callsOf("set_local_ui_option").back()["v"], R"({"pin":true})");
  EXPECT_TRUE(ToolbarState(ffi->bridge()).pin());
}

TEST_F(ToolbarMenusTest, KeyboardMenuOffersModesAndViewOnlyDisablesInputButNotViewMode) {
  startPeer(QStringLiteral("Windows"));
  // The core takes the keyboard itself: every supported mode is offered.
  queueAnswer("main_get_input_source", "Input source 1");
  context->stateGlobal().getInputSource(ffi->bridge(), true);
  queueAnswer("main_supported_input_source", R"([["Input source 1","a"],["Input source 2","b"]])");
  auto entries = keyboardEntries();
  ASSERT_NE(find(entries, QStringLiteral("Translate mode beta")), nullptr);
  ASSERT_NE(find(entries, QStringLiteral("a")), nullptr);

  ffi->ffiModel().setViewOnly(QStringLiteral("123"), true);
  queueAnswer("main_supported_input_source", R"([["Input source 1","a"],["Input source 2","b"]])");
  entries = keyboardEntries();
  for (const char* label : {"Legacy mode", "Map mode", "Translate mode beta", "a", "b", "Trackpad speed"})
    EXPECT_FALSE(find(entries, QString::fromUtf8(label))->enabled) << label;
  EXPECT_TRUE(find(entries, QStringLiteral("View Mode"))->enabled);
  EXPECT_TRUE(find(entries, QStringLiteral("Show my cursor"))->enabled);
}

}  // namespace
}  // namespace marovane::ui::testing

namespace marovane::ui::testing {
namespace {

TEST_F(ToolbarMenusTest, ShortcutEventsTakeOneScreenshotAndRefreshTheShownDisplay) {
  startPeer(QStringLiteral("Windows"));
  registerToolbarShortcuts(page.get(), QStringLiteral("123"), ffi);
  toolbarControls(page.get(), QStringLiteral("123"), ffi);
  post({{"name", "shortcut_triggered"}, {"action", "screenshot"}});
  post({{"name", "shortcut_triggered"}, {"action", "screenshot"}});
  post({{"name", "shortcut_triggered"}, {"action", "refresh"}});
  ASSERT_TRUE(pumpUntil([&] { return callsOf("session_refresh").size() == 1; }));
  EXPECT_EQ(callsOf("session_take_screenshot").size(), 1u);
  EXPECT_EQ(callsOf("session_refresh")[0]["display"], 0);
}

TEST_F(ToolbarMenusTest, ShortcutsOfAGonePageAreCleared) {
  startPeer(QStringLiteral("Windows"));
  auto view = std::make_unique<QWidget>();
  registerToolbarShortcuts(view.get(), QStringLiteral("123"), ffi);
  toolbarControls(view.get(), QStringLiteral("123"), ffi);
  view.reset();
  EXPECT_TRUE(trigger(QStringLiteral("refresh")));  // runs, then its refresher clears
  EXPECT_FALSE(trigger(QStringLiteral("screenshot")));
}

TEST_F(ToolbarMenusTest, EntriesWithoutAHandlerAreDisabled) {
  startPeer(QStringLiteral("Windows"));
  for (const auto& entry : {toolbarMenuButton(ffi, QStringLiteral("a"), {}), ckbMenuButton(ffi, QStringLiteral("b"), true, {}),
                            rdoMenuButton(ffi, QStringLiteral("c"), false, {})}) {
    EXPECT_FALSE(entry->isEnabled());
  }
  EXPECT_TRUE(toolbarMenuButton(ffi, QStringLiteral("d"), [] {})->isEnabled());
}

TEST_F(ToolbarMenusTest, RowShowsTheMonitorMenuForTwoDisplaysAndARedClose) {
  startPeer(QStringLiteral("Windows"));
  ToolbarBar row(*context, QStringLiteral("123"), ffi, page.get());
  row.refresh();
  EXPECT_FALSE(row.monitorMenu()->isHidden());
  EXPECT_GT(row.monitorMenu()->submenuButton()->look().width, 0);
  EXPECT_EQ(row.controlMenu()->look().color, QColor::fromRgba(0xFF007459));
  EXPECT_EQ(row.closeButton()->look().color, QColor::fromRgba(0xFFFF5252));
  EXPECT_EQ(row.closeButton()->look().hoverColor, QColor::fromRgba(0xFFF44336));

  ffi->ffiModel().pi().setDisplays({Display{}});
  ffi->ffiModel().setPermissions({{QStringLiteral("keyboard"), false}});
  row.refresh();
  EXPECT_TRUE(row.monitorMenu()->isHidden());
  EXPECT_TRUE(row.keyboardMenu()->isHidden());
}

TEST_F(ToolbarMenusTest, LayoutChooserKeepsWhatTheCoreKept) {
  startPeer(QStringLiteral("Mac OS"));
  EXPECT_EQ(getLocalPlatformForKBLayoutType(QStringLiteral("Mac OS")), QString());
  EXPECT_EQ(kbLayoutPicturePath(QStringLiteral("ISO")), QStringLiteral("assets/kb_layout_iso.svg"));
  EXPECT_EQ(kbLayoutPicturePath(QString()), QStringLiteral("assets/.svg"));
  std::optional<bool> kept;
  queueAnswer("get_local_kb_layout_type", "Not ISO");
  [](bridge::MarovaneImpl& b, std::optional<bool>& out) -> QCoro::Task<void> {
    out = co_await changeKbLayoutType(b, QStringLiteral("ISO"));
  }(ffi->bridge(), kept);
  ASSERT_TRUE(pumpUntil([&] { return kept.has_value(); }));
  EXPECT_FALSE(*kept);
  EXPECT_EQ(kbLayoutType().value(), QStringLiteral("Not ISO"));
  {
    KBLayoutTypeChooser chooser([](QString) -> QCoro::Task<bool> { co_return true; });
    auto* iso = chooser.findChild<KBImage*>(QStringLiteral("picture ISO"));
    auto* notIso = chooser.findChild<KBImage*>(QStringLiteral("picture Not ISO"));
    ASSERT_TRUE(iso && notIso);
    EXPECT_TRUE(notIso->highlighted());
    EXPECT_FALSE(iso->highlighted());
    iso->click();
    ASSERT_TRUE(pumpUntil([&] { return iso->highlighted(); }));  // the frame follows the chosen type
    EXPECT_FALSE(notIso->highlighted());
  }
  showKBLayoutTypeChooserIfNeeded(QString(), ffi->dialogManager(), ffi->bridge());
  EXPECT_TRUE(ffi->dialogManager().tags().isEmpty());
  queueAnswer("get_local_kb_layout_type", "");
  showKBLayoutTypeChooserIfNeeded(QStringLiteral("Linux"), ffi->dialogManager(), ffi->bridge());
  EXPECT_EQ(ffi->dialogManager().tags().size(), 1);
}

}  // namespace
}  // namespace marovane::ui::testing

namespace marovane::ui::testing {
namespace {

TEST_F(ToolbarMenusTest, MinimizedSwitchNeedsBothOptionsAndThePrivacyRule) {
  startPeer(QStringLiteral("Windows"), QStringLiteral("1.4.7"));
  const auto setLocal = [&](const char* key, const char* value) {
    [](bridge::MarovaneImpl& b, QString k, QString v) -> QCoro::Task<void> { co_await b.mainSetLocalOption(k, v); }(
        ffi->bridge(), QString::fromLatin1(key), QString::fromLatin1(value));
    deliverReplies();
  };
  setLocal("allow-monitor-switch-min-toolbar", "Y");
  EXPECT_FALSE(minimizedMonitorSwitchVisible(*ffi, QStringLiteral("123")));
  setLocal("allow-monitor-switch-main-toolbar", "Y");
  ASSERT_TRUE(pumpUntil([&] { return minimizedMonitorSwitchVisible(*ffi, QStringLiteral("123")); }));
  setIfPresent<PrivacyModeState>(context->registry(), QStringLiteral("123"), QStringLiteral("privacy_mode_impl_mag"));
  EXPECT_FALSE(minimizedMonitorSwitchVisible(*ffi, QStringLiteral("123")));  // Windows before 1.4.8
  ffi->ffiModel().pi().version = QStringLiteral("1.4.8");
  EXPECT_TRUE(minimizedMonitorSwitchVisible(*ffi, QStringLiteral("123")));
}

TEST_F(ToolbarMenusTest, EdgeThicknessMovesInWholePixelsWithinItsRange) {
  std::vector<double> changes;
  EdgeThicknessControl control(300, [&](double v) { changes.push_back(v); });
  EXPECT_EQ(control.value(), 150);
  control.slider()->setValue(10);
  EXPECT_EQ(control.value(), 20);
  EXPECT_EQ(control.valueText(), QStringLiteral("20px"));
  EXPECT_EQ(control.slider()->thumbText(), QStringLiteral("20px"));  // drawn on the thumb
  control.slider()->setValue(85);
  EXPECT_EQ(control.slider()->thumbText(), QStringLiteral("85px"));
  EXPECT_EQ(changes, (std::vector<double>{20, 85}));
}

}  // namespace
}  // namespace marovane::ui::testing
