// The General and Display tabs over the stand-in core: which rows a build shows, and what the
// Display tab makes of the core's answers and stored defaults.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextEdit>
#include <fstream>
#include <optional>

#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_setting_page/about_facts.h"
#include "desktop/pages/desktop_setting_page/about_tab.h"
#include "desktop/pages/desktop_setting_page/account_tab.h"
#include "desktop/pages/desktop_setting_page/display_tab.h"
#include "desktop/pages/desktop_setting_page/general_tab.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "models/global_models/global_models.h"
#include "models/session_model/session_registry.h"
#include "orlena_theme/my_theme.h"
#include "settings_window_test.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class SettingsTabsTest : public SettingsWindowTest {
 protected:
  static QStringList boxes(QWidget* tab) {
    QStringList labels;
    for (OptionCheckBox* box : tab->findChildren<OptionCheckBox*>()) labels << box->label()->text();
    return labels;
  }
  static QStringList radios(QWidget* tab, bool checkedOnly) {
    QStringList labels;
    for (QRadioButton* radio : tab->findChildren<QRadioButton*>()) {
      if (!checkedOnly || radio->isChecked()) labels << radio->accessibleName();
    }
    return labels;
  }
};

TEST_F(SettingsTabsTest, GeneralRowsFollowTheBuild) {
  struct Case {
    const char* build;
    bool service;
    QStringList boxes;
  };
  const QStringList outgoing{u"Confirm before closing multiple tabs"_s,
                             u"Let the remote toolbar dock on any edge of the window"_s};
  const QStringList connections{u"Open connection in new tab"_s,
                                u"Reuse one connection for port forwarding"_s,
                                u"Use texture rendering"_s,
                                u"Check for software update on startup"_s,
                                u"Enable TCP hole punching"_s,
                                u"Enable UDP hole punching"_s,
                                u"Enable IPv6 P2P connection"_s,
                                u"Enable WebRTC P2P connection"_s,
                                u"Sync clipboard between sessions"_s,
                                u"Keep this computer awake during outgoing sessions"_s};
  const QStringList tail{u"Ask for a note when a connection ends"_s, u"Show monitor switch button on the main toolbar"_s};
  const QString shortcuts = u"Enable keyboard shortcuts in remote session"_s;
  const Case cases[] = {
      {"{}", true,
       QStringList{u"Automatically record incoming sessions"_s, u"Automatically record outgoing sessions"_s} + outgoing +
           QStringList{u"Adaptive bitrate"_s} + connections + tail + QStringList{shortcuts}},
      {R"({"build-flags": {"outgoing-only": true}})", false,
       QStringList{u"Automatically record outgoing sessions"_s} + outgoing + connections + tail + QStringList{shortcuts}},
      {R"({"build-flags": {"incoming-only": true}})", true,
       QStringList{u"Automatically record incoming sessions"_s, u"Adaptive bitrate"_s,
                   u"Check for software update on startup"_s} +
           tail},
  };
  for (const Case& c : cases) {
    start(c.build);
    auto tab = open<GeneralSettingsTab>();
    EXPECT_EQ(boxes(tab.get()), c.boxes) << c.build;
    bool service = false;
    for (QAbstractButton* button : tab->findChildren<QAbstractButton*>()) service = service || button->text() == u"Stop"_s;
    EXPECT_EQ(service, c.service) << c.build;
    tab.reset();
    context.reset();
  }
}

TEST_F(SettingsTabsTest, AThemeChosenInTheGeneralTabStaysChosenWhileItIsStored) {
  start();
  // The main window's choice is stored with the core.
  context->setCurrentDesktopType(DesktopType::main);
  auto tab = open<GeneralSettingsTab>();
  const bool wasDark = context->theme().current().isDark;
  const QString choice = wasDark ? u"Light"_s : u"Dark"_s;
  QRadioButton* radio = nullptr;
  for (QRadioButton* each : tab->findChildren<QRadioButton*>()) {
    if (each->accessibleName() == choice) radio = each;
  }
  ASSERT_NE(radio, nullptr);
  radio->click();
  // The new theme has built the tab again before the core stored the choice.
  EXPECT_NE(context->theme().current().isDark, wasDark);
  EXPECT_TRUE(radios(tab->widget(), true).contains(choice)) << radios(tab->widget(), true).join(u", "_s).toStdString();
  // And stays chosen once it is stored.
  settleFor(0ms);
  EXPECT_TRUE(radios(tab->widget(), true).contains(choice));
}

TEST(DisplayAnswersTest, HardwareCodecsAndPrivacyModesFromTheCoresAnswers) {
  const std::pair<const char*, QStringList> codecs[] = {
      {R"({"h264": true})", {u"h264"_s}},
      {R"({"h264": true, "h265": true})", {u"h264"_s, u"h265"_s}},
      {R"({"h265": false})", {}},
      {R"({"h264": true, "h265": "yes"})", {u"h264"_s}},
      {R"([true])", {}},
      {"not json", {}},
  };
  for (const auto& [answer, keys] : codecs) {
    QStringList shown;
    for (const auto& [key, label] : hardwareCodecRows(QString::fromUtf8(answer))) shown << key;
    EXPECT_EQ(shown, keys) << answer;
  }
  EXPECT_FALSE(privacyModeImpls(u"{}"_s));
  EXPECT_EQ(privacyModeImpls(u"[]"_s)->size(), 0u);
  const auto impls = privacyModeImpls(uR"([["mag", "Magnifier"], ["bad"], ["exclude", "Exclude"]])"_s);
  ASSERT_TRUE(impls);
  ASSERT_EQ(impls->size(), 2u) << "a malformed pair is left out";
  EXPECT_EQ(impls->back().first, u"exclude"_s);
}

TEST_F(SettingsTabsTest, DisplayShowsTheStoredDefaultsAndItsPrivacyCard) {
  start(R"({"privacy_mode_impls": [["mag", "Magnifier mode"], ["exclude", "Exclude windows"]]})");
  setUserDefault(u"view_style"_s, u"shrink"_s);
  setUserDefault(u"scroll_style"_s, u"scrolledge"_s);
  setUserDefault(u"edge-scroll-edge-thickness"_s, u"abc"_s);
  auto tab = open<DisplaySettingsTab>();
  const QStringList chosen = radios(tab.get(), true);
  EXPECT_FALSE(chosen.contains(u"Scale original"_s) || chosen.contains(u"Scale adaptive"_s)) << chosen.join(u", "_s).toStdString();
  EXPECT_TRUE(chosen.contains(u"Scroll at the edges"_s));
  EXPECT_TRUE(chosen.contains(u"Magnifier mode"_s)) << "no stored choice: the core's default";
  QSlider* edge = nullptr;
  for (QSlider* slider : tab->findChildren<QSlider*>()) {
    if (slider->minimum() == 20 && slider->maximum() == 150) edge = slider;
  }
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->value(), 100);
}

TEST_F(SettingsTabsTest, UncheckingADefaultStoresNForFileCopyAndEmptyOtherwise) {
  start();
  auto tab = open<DisplaySettingsTab>();
  auto box = [&tab](const QString& label) -> OptionCheckBox* {
    for (OptionCheckBox* found : tab->findChildren<OptionCheckBox*>()) {
      if (found->label()->text() == label) return found;
    }
    return nullptr;
  };
  auto stored = [this](const char* key) { return bridge.mainGetUserDefaultOption(QString::fromUtf8(key)).value_or(u"?"_s); };
  OptionCheckBox* copy = box(u"Enable file copy and paste"_s);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->shownValue());
  copy->toggle();
  ASSERT_TRUE(pumpUntil([&] { return stored("enable-file-copy-paste") == u"N"_s; }));

  OptionCheckBox* cursor = box(u"Show remote cursor"_s);
  ASSERT_NE(cursor, nullptr);
  cursor->toggle();
  ASSERT_TRUE(pumpUntil([&] { return stored("show_remote_cursor") == u"Y"_s; }));
  settleFor(0ms);
  cursor = box(u"Show remote cursor"_s);
  ASSERT_NE(cursor, nullptr);
  cursor->toggle();
  ASSERT_TRUE(pumpUntil([&] { return stored("show_remote_cursor").isEmpty(); }));
}

TEST_F(SettingsTabsTest, TheAccountButtonAndBoxFollowTheLogin) {
  start();
  UserModel& user = globalModels(*context).user;
  auto tab = open<AccountSettingsTab>();
  auto shown = [&tab] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList texts;
    for (QAbstractButton* button : tab->findChildren<QAbstractButton*>()) texts << button->text();
    for (const char* name : {"accountDisplayName", "accountHandle"}) {
      if (auto* label = tab->findChild<QLabel*>(QString::fromLatin1(name))) texts << label->toolTip();
    }
    return texts;
  };
  EXPECT_EQ(shown(), QStringList{u"Login"_s});

  const struct {
    const char* user;
    const char* display;
    QStringList texts;
  } cases[] = {
      {"ann1", "Ann", {u"Logout (Ann (@ann1))"_s, u"Ann"_s, u"@ann1"_s}},
      {"ann1", "  ", {u"Logout (ann1)"_s, u"ann1"_s, u"@ann1"_s}},
      {"ann1", "ann1", {u"Logout (ann1)"_s, u"ann1"_s, u"@ann1"_s}},
      {"", "Ann", {u"Login"_s}},
  };
  for (const auto& c : cases) {
    user.displayName.set(QString::fromUtf8(c.display));
    user.userName.set(QString::fromUtf8(c.user));
    EXPECT_EQ(shown(), c.texts) << c.user << "/" << c.display;
  }
}

// The About tab shows what the core tells of the program, the build's two links and its
// copyright line above the licence; a fact the core cannot give leaves the tab empty.
TEST_F(SettingsTabsTest, TheAboutTabShowsTheCoresFactsTheBuildsLinksAndTheLicence) {
  struct Case {
    const char* what;
    const char* build;
    const char* failing;  // the operation that fails, or null
    QString legal;        // after the copyright line and its line break
  };
  const Case cases[] = {
      {"a licence", R"({"license": "Licensed for tests only."})", nullptr, u"Licensed for tests only."_s},
      {"no licence", "{}", nullptr, QString()},
      {"a fact that fails", "{}", "main_get_fingerprint", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.build);
    const auto fact = [this](QCoro::Task<QString> asking) {
      auto answer = settle(std::move(asking));
      EXPECT_TRUE(pumpUntil([&] { return answer->done; }));
      return answer->value.value_or(QString());
    };
    const QStringList expected{u"Version: "_s + fact(bridge.mainGetVersion()),
                               u"Build Date: "_s + fact(bridge.mainGetBuildDate()),
                               u"Fingerprint: "_s + fact(bridge.mainGetFingerprint()),
                               u"ID: "_s + fact(bridge.mainGetMyId())};
    if (c.failing != nullptr) mvtest_fail_next(c.failing, "EXECUTE", "not now");
    auto tab = open<AboutSettingsTab>();
    settleFor(0ms);
    QStringList lines;
    for (QWidget* line : tab->findChildren<QWidget*>(u"aboutLine"_s)) {
      lines << line->findChild<QLabel*>()->text() + line->findChild<QTextEdit*>()->toPlainText();
    }
    QStringList links;
    for (QLabel* link : tab->findChildren<QLabel*>(u"aboutLink"_s)) links << link->text();
    auto* legal = tab->findChild<QLabel*>(u"aboutLegal"_s);
    if (c.failing != nullptr) {
      EXPECT_TRUE(lines.isEmpty());
      EXPECT_TRUE(links.isEmpty());
      EXPECT_EQ(legal, nullptr);
    } else {
      EXPECT_EQ(lines, expected);
      ASSERT_EQ(links.size(), 2);
      EXPECT_TRUE(links[0].contains(u"href=\""_s + QStringLiteral(MAROVANE_ABOUT_PRIVACY_URL) + u"\""_s)) << links[0].toStdString();
      EXPECT_TRUE(links[0].contains(u">Privacy Statement<"_s));
      EXPECT_TRUE(links[1].contains(u"href=\""_s + QStringLiteral(MAROVANE_ABOUT_WEBSITE_URL) + u"\""_s)) << links[1].toStdString();
      EXPECT_TRUE(links[1].contains(u">Website<"_s));
      ASSERT_NE(legal, nullptr);
      EXPECT_EQ(legal->text(), copyrightLine() + u"\n"_s + c.legal);
      EXPECT_TRUE(copyrightLine().startsWith(u"Copyright \u00A9 "_s + QStringLiteral(MAROVANE_ABOUT_BUILD_YEAR) + u" "_s));
    }
    tab.reset();
    env.reset();
    context.reset();
  }
}

TEST_F(SettingsTabsTest, LogoutAsksFirstAndThenLogsOut) {
  start();
  QWidget host;
  host.resize(800, 600);
  host.show();
  OverlayDialogManager& dialogs = context->services().own(std::make_unique<OverlayDialogManager>(&host));
  UserModel& user = globalModels(*context).user;
  user.displayName.set(u"Ann"_s);
  user.userName.set(u"ann1"_s);
  auto tab = open<AccountSettingsTab>();
  tab->findChildren<QAbstractButton*>().front()->click();
  ASSERT_EQ(dialogs.tags().size(), 1);
  QWidget* view = dialogs.viewOf(dialogs.tags().back());
  EXPECT_NE(view->findChild<QLabel*>(), nullptr);
  view->findChild<QAbstractButton*>(u"Cancel"_s)->click();
  EXPECT_TRUE(dialogs.tags().isEmpty());
  EXPECT_TRUE(user.isLogin());

  tab->findChildren<QAbstractButton*>().front()->click();
  dialogs.viewOf(dialogs.tags().back())->findChild<QAbstractButton*>(u"OK"_s)->click();
  ASSERT_TRUE(pumpUntil([&] {
    time.advance(500ms);
    return !user.isLogin();
  }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(tab->findChildren<QAbstractButton*>().front()->text(), u"Login"_s);
  tab.reset();
  context.reset();
}

}  // namespace
}  // namespace marovane::ui::testing
