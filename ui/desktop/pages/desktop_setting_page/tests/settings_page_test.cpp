// The settings page as a user meets it: which tabs a build shows, when the page is dimmed and
// deaf to input, and the rows every tab is made of (the option check box that shows what the
// store holds, the relay fallback field that refuses a bad keystroke, the countdown button).

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <optional>

#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_setting_page/desktop_setting_page.h"
#include "desktop/pages/desktop_setting_page/relay_fallback_field.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "desktop/screen/desktop_tab_page.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "shell_test_controls.h"
#include "models/global_models/global_models.h"
#include "models/session_model/session_registry.h"
#include "models/state_global/state_global.h"
#include "settings_window_test.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Key = SettingsTabKey;

TEST(SettingsTabKeysTest, TheBuildDecidesWhichTabsShow) {
  struct Case {
    const char* what;
    SettingsBuildFlags flags;
    std::vector<Key> tabs;
  };
  const std::vector<Key> all{Key::general, Key::safety, Key::network, Key::display, Key::account, Key::about};
  const Case cases[] = {
      {"an ordinary build", {}, all},
      {"outgoing-only", {.outgoingOnly = true}, {Key::general, Key::network, Key::display, Key::account, Key::about}},
      {"incoming-only", {.incomingOnly = true}, {Key::general, Key::safety, Key::network, Key::account, Key::about}},
      {"settings disabled keep General", {.disableSettings = true}, {Key::general, Key::display, Key::account, Key::about}},
      {"accounts disabled", {.disableAccount = true}, {Key::general, Key::safety, Key::network, Key::display, Key::about}},
      {"General hidden", {.hideGeneral = true}, {Key::safety, Key::network, Key::display, Key::account, Key::about}},
      {"Security hidden", {.hideSecurity = true}, {Key::general, Key::network, Key::display, Key::account, Key::about}},
      {"Network hidden", {.hideNetwork = true}, {Key::general, Key::safety, Key::display, Key::account, Key::about}},
      {"everything off leaves About",
       {.incomingOnly = true, .disableSettings = true, .disableAccount = true, .hideGeneral = true},
       {Key::about}},
  };
  for (const Case& c : cases) EXPECT_EQ(computeTabKeys(c.flags), c.tabs) << c.what;
}

class SettingsPageTest : public SettingsWindowTest {
 protected:
  void TearDown() override {
    page.reset();
    SettingsWindowTest::TearDown();
  }
  void openPage(std::optional<Key> initial = Key::general) {
    page = std::make_unique<DesktopSettingPage>(*context, initial);
    page->resize(1000, 700);
    page->show();
    settleFor(0ms);
  }
  QString localOption(const QString& key) { return bridge.mainGetLocalOption(key).value_or(QString()); }

  std::unique_ptr<DesktopSettingPage> page;
};

TEST_F(SettingsPageTest, AnOutgoingOnlyWindowOpensAHiddenTabAtTheFirstOne) {
  start(R"({"build-flags": {"outgoing-only": true}})");
  EXPECT_EQ(tabKeys(*context), (std::vector<Key>{Key::general, Key::network, Key::display, Key::account, Key::about}));
  openPage(Key::safety);
  EXPECT_EQ(page->selectedTab(), Key::general);
  EXPECT_EQ(page->currentPage(), 0);
  EXPECT_EQ(page->tabEntry(Key::safety), nullptr);
}

TEST_F(SettingsPageTest, ATapMovesThePageAndTheHighlightTogether) {
  start();
  openPage(Key::display);
  EXPECT_EQ(page->selectedTab(), Key::display);
  EXPECT_TRUE(page->tabEntry(Key::display)->selected());
  QTest::mouseClick(page->tabEntry(Key::about), Qt::LeftButton);
  EXPECT_EQ(page->selectedTab(), Key::about);
  EXPECT_EQ(page->currentPage(), 5);
  EXPECT_FALSE(page->tabEntry(Key::display)->selected());
  EXPECT_TRUE(page->tabEntry(Key::about)->selected());
  // The page's registry entries go with it.
  page.reset();
  EXPECT_EQ(context->registry().find<SelectedSettingsTab>(QLatin1String(kSettingPageTabKeyTag)), nullptr);
  EXPECT_EQ(context->registry().find<SettingPageController>(QLatin1String(kSettingPageControllerTag)), nullptr);
}

TEST_F(SettingsPageTest, Switch2pageOpensOrBringsForwardTheSettingsTab) {
  start(R"({"build-flags": {"outgoing-only": true}})");
  DesktopTabPage tabs(*context);
  DesktopTabController& controller = *context->services().find<DesktopTabController>();
  auto settingsPage = [&controller]() -> DesktopSettingPage* {
    return qobject_cast<DesktopSettingPage*>(controller.widget(u"Settings"_s));
  };
  auto selectedKey = [&controller] { return controller.state().tabs.at(controller.state().selected).key; };

  DesktopSettingPage::switch2page(*context, Key::safety);
  EXPECT_EQ(controller.length(), 1) << "a tab this build does not show: nothing opens";

  DesktopSettingPage::switch2page(*context, Key::network);
  ASSERT_NE(settingsPage(), nullptr);
  EXPECT_EQ(selectedKey(), u"Settings"_s);
  EXPECT_EQ(settingsPage()->selectedTab(), Key::network);
  EXPECT_EQ(settingsPage()->currentPage(), 1);

  DesktopSettingPage* first = settingsPage();
  controller.jumpTo(0);
  EXPECT_NE(selectedKey(), u"Settings"_s);
  DesktopSettingPage::switch2page(*context, Key::about);
  EXPECT_EQ(selectedKey(), u"Settings"_s);
  EXPECT_EQ(settingsPage(), first) << "the same page, brought forward";
  EXPECT_EQ(settingsPage()->selectedTab(), Key::about);
  EXPECT_EQ(settingsPage()->currentPage(), 4);
  EXPECT_EQ(controller.length(), 2);
}

TEST_F(SettingsPageTest, AWatchedPageIsDimmedOnlyWhileRemoteChangesAreNotAllowed) {
  struct Case {
    const char* byPermissions;  // the core's answer on the control permissions
    const char* accessMode;
    const char* allowConfig;  // "allow-remote-config-modification"
    bool dimmedWhileWatched;
  };
  const Case cases[] = {
      {"", "view", "", true},   {"", "full", "", false},    {"true", "view", "", false},
      {"false", "full", "Y", true}, {"", "custom", "Y", false}, {"", "custom", "", true},
  };
  start();
  for (const Case& c : cases) {
    const std::string what = std::string(c.byPermissions) + "/" + c.accessMode + "/" + c.allowConfig;
    mvtest_reset();
    mvtest_clear_answers();
    setOption(u"access-mode"_s, QString::fromUtf8(c.accessMode));
    setOption(u"allow-remote-config-modification"_s, QString::fromUtf8(c.allowConfig));
    context->stateGlobal().setVideoConnCount(0);
    // The window's other pages ask the same question: the core gives every asker this answer.
    if (*c.byPermissions != '\0') {
      for (int i = 0; i < 40; ++i) queueAnswer("main_get_common", c.byPermissions);
    }
    openPage();
    EXPECT_FALSE(page->videoBlocked()) << what << ": nobody watches yet";
    context->stateGlobal().setVideoConnCount(1);
    EXPECT_EQ(page->videoBlocked(), c.dimmedWhileWatched) << what;
    settleFor(1000ms);
    EXPECT_EQ(page->videoBlocked(), c.dimmedWhileWatched) << what << ": after a refresh";
    context->stateGlobal().setVideoConnCount(0);
    EXPECT_FALSE(page->videoBlocked()) << what << ": the viewer left";
    page.reset();
  }
}

TEST_F(SettingsPageTest, ARefreshPicksUpAModeChangedWhileWatched) {
  start();
  setOption(u"access-mode"_s, u"full"_s);
  openPage();
  context->stateGlobal().setVideoConnCount(1);
  EXPECT_FALSE(page->videoBlocked());
  setOption(u"access-mode"_s, u"view"_s);
  settleFor(999ms);
  EXPECT_FALSE(page->videoBlocked()) << "refreshed once a second";
  settleFor(1ms);
  EXPECT_TRUE(page->videoBlocked());
}

TEST_F(SettingsPageTest, TheCheckBoxShowsWhatTheStoreHoldsAfterAToggle) {
  start();
  const QString key = u"enable-udp-punch"_s;
  // A store that keeps nothing: the click shows, then the read-back takes it away again.
  std::vector<bool> written;
  std::vector<bool> updated;
  OptionCheckBox refused(env, u"Enable UDP hole punching"_s, key,
                         {.update = [&updated](bool stored) { updated.push_back(stored); },
                          .isServer = false,
                          .optGetter = [] { return false; },
                          .optSetter = [&written](QString, bool value) -> QCoro::Task<void> {
                            written.push_back(value);
                            co_return;
                          }});
  EXPECT_FALSE(refused.shownValue());
  refused.toggle();
  settleFor(0ms);
  EXPECT_EQ(written, std::vector<bool>{true});
  EXPECT_FALSE(refused.shownValue());
  EXPECT_FALSE(refused.box()->isChecked());
  EXPECT_EQ(updated, std::vector<bool>{false});

  // A reversed box on an unset "enable-" key reads it as on, so it shows off; a toggle stores
  // the opposite of what it shows.
  OptionCheckBox reversed(env, u"Disable UDP hole punching"_s, key, {.reverse = true, .isServer = false});
  EXPECT_FALSE(reversed.shownValue());
  QTest::mouseClick(reversed.box(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return reversed.shownValue(); }));
  EXPECT_EQ(localOption(key), u"N"_s);

  // A fake value shows, and nothing reacts to a click.
  OptionCheckBox fake(env, u"Enable UDP hole punching"_s, key, {.isServer = false, .fakeValue = true});
  EXPECT_TRUE(fake.shownValue());
  EXPECT_FALSE(fake.reacts());
  fake.toggle();
  settleFor(0ms);
  EXPECT_TRUE(fake.shownValue());
  EXPECT_EQ(localOption(key), u"N"_s);
}

TEST_F(SettingsPageTest, ATapOnARowsHelpMarkShowsItsTipAndLeavesTheOption) {
  start();
  std::vector<bool> written;
  auto* mark = new InfoTooltipIcon(*env, u"shortcut-passthrough-tip"_s);
  OptionCheckBox row(env, u"Pass-through to remote"_s, u"keyboard-shortcuts"_s,
                     {.optGetter = [&written] { return written.empty() || written.back(); },
                      .optSetter = [&written](QString, bool value) -> QCoro::Task<void> {
                        written.push_back(value);
                        co_return;
                      },
                      .trailing = mark});
  row.QWidget::show();
  ASSERT_TRUE(row.shownValue());
  QTest::mouseClick(mark, Qt::LeftButton);
  QTest::mouseDClick(mark, Qt::LeftButton);
  settleFor(0ms);
  EXPECT_TRUE(mark->tipShown());
  EXPECT_TRUE(written.empty()) << "asking what the option does changed it";
  EXPECT_TRUE(row.shownValue());
  // The rest of the row still toggles.
  QTest::mouseClick(row.label(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !row.shownValue(); }));
  EXPECT_EQ(written, std::vector<bool>{false});
}

TEST_F(SettingsPageTest, AHelpMarksTipOpensAboveItAfterTheRest) {
  start();
  QWidget tab;
  tab.resize(600, 400);
  auto* mark = new InfoTooltipIcon(*env, u"shortcut-passthrough-tip"_s, &tab);
  mark->move(200, 200);
  tab.show();
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QCoreApplication::sendEvent(mark, &enter);
  settleFor(249ms);
  EXPECT_FALSE(mark->tipShown());
  settleFor(1ms);
  ASSERT_TRUE(mark->tipShown());
  ASSERT_NE(mark->tipWindow(), nullptr);
  const QRect tip = mark->tipWindow()->geometry();
  const QPoint markTop = mark->mapToGlobal(QPoint(mark->width() / 2, 0));
  EXPECT_TRUE(mark->tipWindow()->isVisible());
  EXPECT_LT(tip.bottom(), markTop.y()) << "the tip covers or follows its mark";
  EXPECT_LE(std::abs(tip.center().x() - markTop.x()), 1);
  settleFor(6s);
  EXPECT_FALSE(mark->tipShown());
  EXPECT_FALSE(mark->tipWindow()->isVisible());
}

// The tip goes once the pointer has left the mark and the tip, not seconds later; the pointer may
// cross from the mark onto the tip to read it there; and a scroll of the tab takes the tip along,
// or away with the mark.
TEST_F(SettingsPageTest, AHelpMarksTipGoesWithThePointerAndWithTheMark) {
  start();
  QScrollArea tab;
  tab.resize(600, 300);
  auto* content = new QWidget;
  content->resize(580, 1200);
  auto* mark = new InfoTooltipIcon(*env, u"shortcut-passthrough-tip"_s, content);
  mark->move(200, 200);
  tab.setWidget(content);
  tab.show();
  auto enter = [](QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &event);
  };
  auto leave = [](QWidget* widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
  };
  auto tipAboveMark = [mark] {
    return std::abs(mark->tipWindow()->geometry().center().x() - mark->mapToGlobal(QPoint(mark->width() / 2, 0)).x()) <= 1 &&
           mark->tipWindow()->geometry().bottom() < mark->mapToGlobal(QPoint(0, 0)).y();
  };

  enter(mark);
  settleFor(InfoTooltipIcon::kRest);
  ASSERT_TRUE(mark->tipShown());
  leave(mark);
  settleFor(InfoTooltipIcon::kCrossing);
  EXPECT_FALSE(mark->tipShown()) << "the pointer left both";
  EXPECT_FALSE(mark->tipWindow()->isVisible());

  enter(mark);
  settleFor(InfoTooltipIcon::kRest);
  leave(mark);
  enter(mark->tipWindow());
  settleFor(InfoTooltipIcon::kCrossing * 2);
  EXPECT_TRUE(mark->tipShown()) << "the pointer crossed onto the tip";
  // The tab scrolls under the resting pointer: the tip keeps above its mark.
  tab.verticalScrollBar()->setValue(120);
  ASSERT_TRUE(mark->tipShown());
  EXPECT_TRUE(tipAboveMark());
  // Further on, the mark scrolls out of sight, and the tip with it.
  tab.verticalScrollBar()->setValue(600);
  EXPECT_FALSE(mark->tipShown());
  EXPECT_FALSE(mark->tipWindow()->isVisible());
  leave(mark->tipWindow());
}

TEST_F(SettingsPageTest, TheUnlockRowStandsAtTheTabsLeftLikeItsCards) {
  start();
  for (const int width : {1200, 400}) {
    SCOPED_TRACE(width);
    std::unique_ptr<QWidget> row(lockRow(env, true, u"Unlock Security Settings"_s, {}));
    row->resize(width, 60);
    row->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* card = row->findChild<QWidget*>(u"lockCard"_s);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->x(), 15);
    EXPECT_EQ(card->width(), std::min(540, width - 15));
  }
}

TEST_F(SettingsPageTest, TheLockAsksForThePinOrElseForAdministratorRights) {
  struct Case {
    const char* what;
    const char* configuration;
    const char* storePin;  // none: the PIN of the case before stays
    bool pinDialog;
    bool unlocked;
  };
  const Case cases[] = {
      {"a PIN is set", "{}", "8642", true, false},
      {"a PIN is set, but PINs are off in this build", R"({"override-settings": {"disable-unlock-pin": "Y"}})",
       nullptr, false, true},
      {"no PIN, the administrator refuses", R"({"super_user_permission": false})", "", false, false},
  };
  for (const Case& c : cases) {
    start(c.configuration);
    if (c.storePin != nullptr) {
      ASSERT_EQ(bridge.mainSetUnlockPin(QString::fromUtf8(c.storePin)).value_or(u"?"_s), QString());
    }
    auto tabs = std::make_unique<DesktopTabPage>(*context);
    mvtest_reset();
    bool unlocked = false;
    auto done = settle(unlockWithPinOrAdministrator(env, [&unlocked] { unlocked = true; }));
    ASSERT_TRUE(pumpUntil([&] { return done->done; })) << c.what;
    EXPECT_TRUE(done->errorText().empty()) << c.what << ": " << done->errorText();
    EXPECT_EQ(!env->dialogs()->tags().isEmpty(), c.pinDialog) << c.what;
    EXPECT_EQ(journalCalls("main_check_super_user_permission").empty(), c.pinDialog) << c.what;
    EXPECT_EQ(unlocked, c.unlocked) << c.what;
    env->dialogs()->dismissAll();
    tabs.reset();
    env.reset();
    context.reset();
  }
}

TEST(RelayFallbackFieldTest, AKeystrokeThatBreaksTheDelayIsRefused) {
  QLineEdit field;
  field.setValidator(new RelayFallbackValidator(&field));
  const std::pair<const char*, const char*> typed[] = {
      {"2.5", "2.5"}, {"10", "10"}, {"105", "10"}, {"2.55", "2.5"}, {"01", "0"}, {"9a", "9"}, {"-1", "1"}, {"99.9", "99.9"},
  };
  for (const auto& [keys, shown] : typed) {
    field.clear();
    QTest::keyClicks(&field, QString::fromUtf8(keys));
    EXPECT_EQ(field.text(), QString::fromUtf8(shown)) << keys;
  }
  field.setText(u"12.5"_s);
  field.setCursorPosition(4);
  QTest::keyClick(&field, Qt::Key_Backspace);
  EXPECT_EQ(field.text(), u"12."_s) << "a deletion that keeps a valid prefix goes through";
}

TEST(RelayFallbackFieldTest, ApplyShowsForAChangeAndTakesOnlyAUsableDelay) {
  struct Case {
    const char* typed;
    const char* stored;
    bool fixed;
    bool visible;
    bool enabled;
  };
  const Case cases[] = {
      {"2.", "", false, true, false},   {"0", "", false, true, false},    {"0.0", "", false, true, false},
      {"0.5", "", false, true, true},   {"", "3", false, true, true},     {" 3 ", "3", false, false, true},
      {"4", "3", true, true, false},
  };
  for (const Case& c : cases) {
    const RelayFallbackApply apply = relayFallbackApply(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored), c.fixed);
    EXPECT_EQ(apply.visible, c.visible) << c.typed << " over " << c.stored;
    EXPECT_EQ(apply.enabled, c.enabled) << c.typed << " over " << c.stored;
  }
}

TEST_F(SettingsPageTest, RelayFallbackApplyStoresTheTrimmedDelay) {
  start();
  std::unique_ptr<QWidget> row(relayFallbackRow(env));
  row->show();
  auto* field = row->findChild<QLineEdit*>(u"relayFallbackDelay"_s);
  auto* apply = row->findChild<QPushButton*>(u"relayFallbackApply"_s);
  ASSERT_TRUE(field && apply);
  EXPECT_FALSE(apply->isVisible()) << "nothing typed yet";
  QTest::keyClicks(field, u"7.5"_s);
  ASSERT_TRUE(apply->isVisible() && apply->isEnabled());
  apply->click();
  ASSERT_TRUE(pumpUntil([&] { return localOption(u"relay-fallback-delay"_s) == u"7.5"_s; }));
  EXPECT_FALSE(apply->isVisible());
}

TEST_F(SettingsPageTest, TheCountdownButtonCountsFromFiveAndComesBackAtTheSixthTick) {
  start();
  CountDownState state(time.clock());
  int pressed = 0;
  std::unique_ptr<QWidget> row(countDownButton(*env, u"Test"_s, 5, [&pressed] { ++pressed; }, state));
  auto* button = row->findChild<QPushButton*>(u"countDownButton"_s);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), u"Test"_s);
  button->click();
  EXPECT_EQ(pressed, 1);
  QStringList shown{button->text()};
  for (int tick = 1; tick <= 5; ++tick) {
    EXPECT_FALSE(button->isEnabled()) << "tick " << tick;
    button->click();
    time.advance(1000ms);
    shown << button->text();
  }
  EXPECT_EQ(shown, (QStringList{u"5 s"_s, u"4 s"_s, u"3 s"_s, u"2 s"_s, u"1 s"_s, u"0 s"_s}));
  EXPECT_FALSE(button->isEnabled());
  time.advance(1000ms);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->text(), u"Test"_s);
  EXPECT_EQ(pressed, 1) << "presses while counting do nothing";
  // A new build of the button keeps the countdown that its tab holds.
  button->click();
  std::unique_ptr<QWidget> rebuilt(countDownButton(*env, u"Test"_s, 5, [&pressed] { ++pressed; }, state));
  EXPECT_EQ(rebuilt->findChild<QPushButton*>(u"countDownButton"_s)->text(), u"5 s"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
