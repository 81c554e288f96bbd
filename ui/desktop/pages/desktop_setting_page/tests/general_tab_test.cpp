// What the General tab's rows do over the stand-in core: the service button on the window's
// clock, the language list and its change, the Wayland clear with its confirmation, the note
// row that wants an account, the monitor-switch rows, the wallpaper test and the recording
// folder.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "base/observable_values.h"
#include "common/widgets/combo_box.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/window_dialog_services.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_setting_page/general_tab.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "libmarovane_test_controls.h"
#include "models/global_models/global_models.h"
#include "models/user_model/user_model.h"
#include "settings_window_test.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class GeneralTabTest : public SettingsWindowTest {
 protected:
  void TearDown() override {
    tab.reset();
    SettingsWindowTest::TearDown();
  }
  // A window on a core of this build configuration, nothing of the one before left.
  void restart(const char* build) {
    tab.reset();
    env.reset();
    context.reset();
    start(build);
  }
  void open() {
    tab.reset();
    tab = std::make_unique<GeneralSettingsTab>(env);
    tab->resize(700, 3000);
    tab->show();
    env->dialogs()->setOverlayState(tab.get());
    settleFor(0ms);
  }
  // The tab's current content: it is built anew after each change.
  QWidget* content() const { return tab->widget(); }
  OptionCheckBox* box(const QString& label) const { return shownBox(*tab, label); }
  QAbstractButton* button(const QString& text) const { return shownButton(*tab, text); }
  QStringList cardTitles() const {
    QStringList titles;
    for (QLabel* title : content()->findChildren<QLabel*>(u"cardTitle"_s)) titles << title->text();
    return titles;
  }
  QString localOption(const QString& key) { return bridge.mainGetLocalOption(key).value_or(u"?"_s); }
  void setLocalOption(const QString& key, const QString& value) {
    auto done = settle(bridge.mainSetLocalOption(key, value));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  }
  // Clicks a row's box and lets the store and the rebuild that follows it happen.
  void click(const QString& label) {
    OptionCheckBox* row = box(label);
    ASSERT_NE(row, nullptr) << label.toStdString();
    QTest::mouseClick(row->box(), Qt::LeftButton);
    settleFor(0ms);
    settleFor(0ms);
  }
  std::size_t callsOf(const char* operation) {
    deliverReplies();
    return journalCalls(operation).size();
  }

  std::unique_ptr<GeneralSettingsTab> tab;
};

// The button stays off from a press until a second after the start or stop request returned,
// also when the administrator prompt is refused; it reads Start while the service is stopped.
TEST_F(GeneralTabTest, TheServiceButtonRestsForASecondOnTheWindowsClockAfterEachPress) {
  struct Case {
    const char* what;
    const char* build;
    bool stopped;
    const char* label;
    const char* stored;  // "stop-service" after the press
  };
  const Case cases[] = {
      {"running, not installed", "{}", false, "Stop", "Y"},
      {"stopped, not installed", "{}", true, "Start", ""},
      {"running, installed, prompt refused", R"({"installed": true, "super_user_permission": false})", false, "Stop", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart(c.build);
    setOption(u"stop-service"_s, c.stopped ? u"Y"_s : QString());
    context->registry().put(std::make_shared<ObservableFlag>(c.stopped), u"stop-service"_s);
    open();
    QAbstractButton* service = button(QString::fromUtf8(c.label));
    ASSERT_NE(service, nullptr);
    service->click();
    settleFor(0ms);
    service = button(QString::fromUtf8(c.label));
    ASSERT_NE(service, nullptr);
    EXPECT_FALSE(service->isEnabled()) << "right after the press";
    settleFor(999ms);
    EXPECT_FALSE(button(QString::fromUtf8(c.label))->isEnabled()) << "after 999 ms";
    settleFor(1ms);
    EXPECT_TRUE(button(QString::fromUtf8(c.label))->isEnabled()) << "after a second";
    EXPECT_EQ(option(u"stop-service"_s), QString::fromUtf8(c.stored));
  }
}

TEST_F(GeneralTabTest, TheLanguagesFollowTheDefaultInTheCoresOrderAndAChangeIsStoredFirst) {
  start(R"({"languages": [{"code": "fr", "name": "Francais"}, {"code": "de", "name": "Deutsch"},
                          {"code": "fr", "name": "French"}]})");
  struct Case {
    const char* stored;
    const char* shown;
  };
  const Case cases[] = {{"", "Default"}, {"de", "Deutsch"}, {"xx", "Default"}};
  ComboBox* combo = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    setLocalOption(u"lang"_s, QString::fromUtf8(c.stored));
    open();
    const auto combos = content()->findChildren<ComboBox*>();
    combo = nullptr;
    for (ComboBox* each : combos) {
      if (each->findText(u"Deutsch"_s) >= 0) combo = each;
    }
    ASSERT_NE(combo, nullptr);
    QStringList names;
    for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
    // A code listed twice keeps its first place and its last name.
    EXPECT_EQ(names, (QStringList{u"Default"_s, u"French"_s, u"Deutsch"_s}));
    EXPECT_EQ(combo->shownText(), QString::fromUtf8(c.shown));
  }
  mvtest_reset();
  combo->pick(1);
  ASSERT_TRUE(pumpUntil([&] { return !journalCalls("main_change_language").empty(); }));
  EXPECT_EQ(localOption(u"lang"_s), u"fr"_s);
  EXPECT_EQ(journalCalls("main_change_language").front()["lang"], "fr");
  // The code is stored before the core is told to change.
  const std::vector<std::string> ops = journalOps();
  const auto stored = std::find(ops.begin(), ops.end(), "main_set_local_option");
  const auto changed = std::find(ops.begin(), ops.end(), "main_change_language");
  EXPECT_LT(stored - ops.begin(), changed - ops.begin());
}

TEST_F(GeneralTabTest, ClearingTheWaylandSelectionAsksFirstAndShowsTheCoresRefusal) {
  start();
  open();
  EXPECT_FALSE(cardTitles().contains(u"Wayland"_s)) << "no screen chosen yet";
  setLocalOption(u"wayland-restore-token"_s, u"token-1"_s);
  open();
  ASSERT_TRUE(cardTitles().contains(u"Wayland"_s));

  // Cancel leaves the choice.
  button(u"Clear Wayland screen selection"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return dialogButtonNamed(*tab, u"Cancel"_s) != nullptr; }));
  pressDialogButton(*tab, u"Cancel"_s);
  settleFor(0ms);
  EXPECT_TRUE(shownDialogs(*tab).empty());
  EXPECT_EQ(localOption(u"wayland-restore-token"_s), u"token-1"_s);

  // A refusal of the core is shown in an Error box, and the card stays.
  button(u"Clear Wayland screen selection"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return dialogButtonNamed(*tab, u"OK"_s) != nullptr; }));
  queueAnswer("main_handle_wayland_screencast_restore_token", "the portal is busy");
  pressDialogButton(*tab, u"OK"_s);
  QLabel* refusal = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    for (QLabel* label : tab->findChildren<QLabel*>()) {
      if (label->isVisible() && label->text() == u"the portal is busy"_s) refusal = label;
    }
    return refusal != nullptr;
  }));
  ASSERT_EQ(shownDialogs(*tab).size(), 1u);
  EXPECT_TRUE(cardTitles().contains(u"Wayland"_s));
  env->dialogs()->dismissAll();

  // OK clears it, and the card asks again and goes.
  button(u"Clear Wayland screen selection"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return dialogButtonNamed(*tab, u"OK"_s) != nullptr; }));
  pressDialogButton(*tab, u"OK"_s);
  ASSERT_TRUE(pumpUntil([&] { return !cardTitles().contains(u"Wayland"_s); }));
  EXPECT_EQ(localOption(u"wayland-restore-token"_s), QString());
  EXPECT_TRUE(shownDialogs(*tab).empty());
}

TEST_F(GeneralTabTest, TheNoteRowWantsAnAccountBeforeItIsTurnedOn) {
  const QString note = u"Ask for a note when a connection ends"_s;
  start();
  // The login dialog asks this server for its providers; nothing answers there.
  setOption(u"api-server"_s, u"http://127.0.0.1:1"_s);
  open();
  OverlayDialogManager& windowDialogs =
      context->services().own(std::make_unique<OverlayDialogManager>(tab.get(), windowDialogServices(*context)));
  click(note);
  ASSERT_TRUE(pumpUntil([&] { return !windowDialogs.tags().isEmpty(); })) << "no login asked for";
  windowDialogs.dismissAll();
  settleFor(0ms);
  settleFor(0ms);
  EXPECT_EQ(localOption(u"allow-ask-for-note"_s), QString()) << "stored without a login";
  EXPECT_FALSE(box(note)->shownValue());

  // Logged in, it is stored at once.
  globalModels(*context).user.userName.set(u"ana"_s);
  click(note);
  EXPECT_TRUE(windowDialogs.tags().isEmpty());
  EXPECT_EQ(localOption(u"allow-ask-for-note"_s), u"Y"_s);
  EXPECT_TRUE(box(note)->shownValue());
}

TEST_F(GeneralTabTest, TheMinimizedToolbarRowFollowsTheMainToolbarsSwitch) {
  const QString main = u"Show monitor switch button on the main toolbar"_s;
  const QString minimized = u"Show on the minimized toolbar"_s;
  start();
  open();
  EXPECT_EQ(box(minimized), nullptr);
  click(main);
  ASSERT_NE(box(minimized), nullptr);
  EXPECT_EQ(tab->minimizedToolbarRow()->layout()->contentsMargins().left(), 30) << "indented";
  click(minimized);
  EXPECT_EQ(localOption(u"allow-monitor-switch-min-toolbar"_s), u"Y"_s);
  // Turning the main one off turns the minimized one off too and hides its row.
  click(main);
  EXPECT_EQ(localOption(u"allow-monitor-switch-main-toolbar"_s), QString());
  EXPECT_EQ(localOption(u"allow-monitor-switch-min-toolbar"_s), QString());
  EXPECT_EQ(box(minimized), nullptr);
}

TEST_F(GeneralTabTest, TheWallpaperTestShowsWhileRemovingIsOnAndRemovesItForFiveSeconds) {
  const QString wallpaper = u"Remove wallpaper during incoming sessions"_s;
  struct Case {
    const char* build;
    const char* option;
    bool row;
    bool test;
  };
  const Case cases[] = {
      {"{}", "Y", false, false},
      {R"({"remove_wallpaper": true})", "", true, false},
      {R"({"remove_wallpaper": true})", "Y", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.build) + " " + c.option);
    restart(c.build);
    setOption(u"allow-remove-wallpaper"_s, QString::fromUtf8(c.option));
    open();
    EXPECT_EQ(box(wallpaper) != nullptr, c.row);
    QAbstractButton* test = button(u"Test"_s);
    EXPECT_EQ(test != nullptr, c.test);
    if (test == nullptr) continue;
    mvtest_reset();
    test->click();
    EXPECT_EQ(test->text(), u"5 s"_s);
    ASSERT_TRUE(pumpUntil([] { return !journalCalls("main_test_wallpaper").empty(); }));
    EXPECT_EQ(journalCalls("main_test_wallpaper").front()["second"], 5);
  }
  // Turning it on brings the button.
  setOption(u"allow-remove-wallpaper"_s, QString());
  open();
  click(wallpaper);
  EXPECT_NE(button(u"Test"_s), nullptr);
}

TEST_F(GeneralTabTest, TheRecordingFolderOpensWhenItExistsAndChangeStoresTheChosenOne) {
  start();
  QTemporaryDir chosen;
  const QString missing = chosen.filePath(u"not-there"_s);
  setLocalOption(u"video-save-directory"_s, missing);
  open();
  auto* path = content()->findChild<QLabel*>(u"recordingDirectory"_s);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->text(), missing) << "a folder that is not there is plain text";

  setLocalOption(u"video-save-directory"_s, chosen.path());
  open();
  path = content()->findChild<QLabel*>(u"recordingDirectory"_s);
  EXPECT_TRUE(path->text().contains(u"href=\""_s + QUrl::fromLocalFile(chosen.path()).toString()));
  EXPECT_TRUE(path->text().contains(u"underline"_s));

  const auto chooser = [&]() -> QFileDialog* {
    content()->findChild<QAbstractButton*>(u"changeRecordingDirectory"_s)->click();
    QFileDialog* dialog = nullptr;
    EXPECT_TRUE(pumpUntil([&] { return (dialog = tab->window()->findChild<QFileDialog*>()) != nullptr && dialog->isVisible(); }));
    return dialog;
  };
  // Cancelled: nothing changes.
  QFileDialog* first = chooser();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(QDir(first->directory()).absolutePath(), QDir(chosen.path()).absolutePath()) << "starts in the folder";
  first->reject();
  settleFor(0ms);
  EXPECT_EQ(localOption(u"video-save-directory"_s), chosen.path());

  // A folder picked is stored and shown.
  QDir(chosen.path()).mkdir(u"picked"_s);
  const QString picked = chosen.filePath(u"picked"_s);
  QFileDialog* second = chooser();
  ASSERT_NE(second, nullptr);
  Q_EMIT second->fileSelected(picked);
  second->close();
  ASSERT_TRUE(pumpUntil([&] { return localOption(u"video-save-directory"_s) == picked; }));
  settleFor(0ms);
  EXPECT_TRUE(content()->findChild<QLabel*>(u"recordingDirectory"_s)->text().contains(picked));
}

TEST_F(GeneralTabTest, AFixedRecordingFolderCannotBeChanged) {
  start(R"({"override-settings": {"video-save-directory": "/srv/recordings"}})");
  open();
  auto* change = content()->findChild<QAbstractButton*>(u"changeRecordingDirectory"_s);
  ASSERT_NE(change, nullptr);
  EXPECT_FALSE(change->isEnabled());
}

}  // namespace
}  // namespace marovane::ui::testing
