// Every text and mark of the home page, the settings tabs, the security dialogs and the windows a
// link opens reads at 3:1 or better against what it is painted on, in the light theme and in the
// dark one and after a change from the one to the other, as the snapshot tool's contrast check
// reads the rendered windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <optional>
#include <memory>
#include <string>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "contrast_check.h"
#include "control_walk.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "fake_host_platform.h"
#include "home_steps.h"
#include "launch_menus.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_entry.h"
#include "main/ui_window.h"
#include "marovane_app.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "orlena_theme/my_theme.h"
#include "shell_test_support.h"
#include "testing/dialog_test_support.h"
#include "testing/fake_platform_plugins.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"

namespace marovane::app::testing {
namespace {

using namespace Qt::StringLiterals;
using marovane::ui::ThemeMode;
using marovane::ui::UiHost;
using marovane::ui::UiWindow;
using marovane::ui::testing::pumpUntil;

class ThemeContrastTest : public marovane::ui::testing::StandinTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    marovane::ui::testing::useStandinConfiguration(configDir.path(), {{"default-settings", {{"theme", GetParam()}}}});
  }

  // Starts the app with the launch arguments; with a session window, until its toolbar is placed.
  void launch(const QStringList& arguments = {}, bool sessionWindow = false) {
    app = std::make_unique<MarovaneApp>([] { marovane_core_main(); }, host, workAreas);
    app->customiseUiHost = [](UiHost& ui) {
      ui.plugins = [] { return std::make_shared<marovane::ui::FakePlatformPlugins>(); };
    };
    mainWindow = app->start(arguments);
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
      QWidget* session = app->multiWindowHost().windowWidget(1);
      const bool shown = sessionWindow ? session != nullptr && session->isVisible() && visibleTexts(session).size() > 1
                                       : !shownWindows().empty();
      return mainWindow->started() && shown && remoteToolbarsPlaced(app.get());
    }));
  }

  void TearDown() override {
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("MAROVANE_STANDIN_CONFIG");
    mvtest_restart_core();
    StandinTest::TearDown();
  }

  // Whether a visible text of a shown window reads `text`.
  static bool shows(const QString& text) {
    for (QWidget* window : shownWindows()) {
      for (const contrast_check::CheckedText& seen : contrast_check::checkWindow(window)) {
        if (seen.text == text) return true;
      }
    }
    return false;
  }

  // The check's lines once `text` shows; fails the test when it never does.
  QStringList linesOnce(const QString& text) {
    EXPECT_TRUE(pumpUntil([&] { return shows(text); })) << text.toStdString() << " never showed";
    return contrast_check::contrastLines(shownWindows());
  }

  void closeDialogs() {
    std::shared_ptr<marovane::ui::FFI> global = marovane::ui::globalFFI(mainWindow->context());
    ASSERT_TRUE(global);
    global->dialogManager().dismissAll();
    ASSERT_TRUE(pumpUntil([] {
      for (QWidget* window : shownWindows()) {
        for (auto* dialog : window->findChildren<marovane::ui::CustomAlertDialog*>()) {
          if (dialog->isVisible()) return false;
        }
      }
      return true;
    }));
  }

  std::unique_ptr<MarovaneApp> app;
  UiWindow* mainWindow = nullptr;
  FakeHostPlatform host;
  FullscreenWorkAreas workAreas;
  QTemporaryDir configDir;
};

std::string joined(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

TEST_P(ThemeContrastTest, EverySettingsTabReads) {
  // Each tab with a text it shows once built.
  const std::pair<const char*, const char*> tabs[] = {{"general", "Theme"},     {"safety", "Permissions"},
                                                      {"network", "Socks5/Http(s) Proxy"}, {"display", "Default View Style"},
                                                      {"account", "Account"}, {"about", "Privacy Statement"}};
  launch();
  for (const auto& [tab, text] : tabs) {
    SCOPED_TRACE(tab);
    ASSERT_GE(home_steps::openSettings(mainWindow->context(), QLatin1String(tab), [](const QString&) {}), 0);
    const QStringList lines = linesOnce(QLatin1String(text));
    EXPECT_EQ(lines.size(), 1) << joined(lines);
    EXPECT_FALSE(lines.last().startsWith(u"contrast: 0 "_s)) << joined(lines);
  }
}

TEST_P(ThemeContrastTest, EverySecurityDialogReads) {
  // Each dialog with a text it shows once open.
  const std::pair<const char*, const char*> dialogs[] = {{"change-id", "Change ID"},
                                                         {"ip-whitelist", "IP Whitelisting"},
                                                         {"trusted-devices", "Manage trusted devices"},
                                                         {"server-settings", "ID/Relay Server"},
                                                         {"set-password", "Set Password"}};
  launch();
  QTemporaryDir pictures;
  for (const auto& [dialog, text] : dialogs) {
    SCOPED_TRACE(dialog);
    ASSERT_GE(home_steps::openDialog(mainWindow->context(), QLatin1String(dialog), pictures.path(), [](const QString&) {}), 0);
    const QStringList lines = linesOnce(QLatin1String(text));
    EXPECT_EQ(lines.size(), 1) << joined(lines);
    closeDialogs();
  }
}

// The whitelist's field and the trusted-device table show on the theme's field colour.
TEST_P(ThemeContrastTest, DialogFieldsShowOnTheThemesBase) {
  launch();
  const QColor base = (QLatin1String(GetParam()) == QLatin1String("dark") ? marovane::ui::MyTheme::darkTheme()
                                                                           : marovane::ui::MyTheme::lightTheme())
                          .palette.color(QPalette::Base);
  const std::pair<const char*, const char*> fields[] = {{"ip-whitelist", "whitelistField"},
                                                        {"trusted-devices", "trustedDevicesTable"}};
  QTemporaryDir pictures;
  for (const auto& [dialog, name] : fields) {
    SCOPED_TRACE(dialog);
    ASSERT_GE(home_steps::openDialog(mainWindow->context(), QLatin1String(dialog), pictures.path(), [](const QString&) {}), 0);
    QWidget* field = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
      field = mainWindow->widget()->findChild<QWidget*>(QLatin1String(name));
      return field != nullptr && field->isVisible();
    }));
    const QImage shown = mainWindow->widget()->grab().toImage();
    const QPoint middle = field->mapTo(mainWindow->widget(), field->rect().center()) * shown.devicePixelRatio();
    EXPECT_EQ(QColor(shown.pixel(middle)).name().toStdString(), base.name().toStdString());
    closeDialogs();
  }
}

// A session's dialog is shown in its remote page, whose own style sheet styles the dialog anew.
TEST_P(ThemeContrastTest, ASessionDialogReads) {
  launch({u"marovane://connection/new/123"_s}, true);
  if (HasFatalFailure()) return;
  auto* page = app->multiWindowHost().windowWidget(1)->findChild<marovane::ui::RemotePage*>();
  ASSERT_NE(page, nullptr);
  // Opened from the toolbar's menu, as a user opens it.
  ASSERT_TRUE(openToolbarMenu(app.get(), u"Control Actions"_s));
  std::optional<WalkedControl> entry;
  ASSERT_TRUE(pumpUntil([&] { return (entry = findControl(shownWindows(), u"Restart remote device"_s)).has_value(); }));
  QWindow* window = entry->widget->window()->windowHandle();
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, entry->area.center());
  ASSERT_TRUE(pumpUntil([&] {
    auto* dialog = page->findChild<marovane::ui::CustomAlertDialog*>();
    return dialog != nullptr && dialog->isVisible();
  }));
  const QStringList lines = contrast_check::contrastLines(shownWindows());
  EXPECT_EQ(lines.size(), 1) << joined(lines);
  EXPECT_FALSE(lines.last().startsWith(u"contrast: 0 "_s)) << joined(lines);
}

// The home page's texts and marks, each peer tab current in turn (its icon, its underline and the
// actions the tab offers).
TEST_P(ThemeContrastTest, TheHomePageReadsWithEachPeerTabCurrent) {
  launch();
  for (const char* tab : {"Recent sessions", "Favorites", "Discovered", "Address book", "Accessible devices"}) {
    SCOPED_TRACE(tab);
    std::optional<WalkedControl> button = findControl(shownWindows(), QString::fromLatin1(tab));
    ASSERT_TRUE(button.has_value());
    QTest::mouseClick(button->widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, button->area.center());
    const QStringList lines = linesOnce(u"Control Remote Desktop"_s);
    EXPECT_EQ(lines.size(), 1) << joined(lines);
    EXPECT_FALSE(lines.last().contains(u" and 0 marks"_s)) << joined(lines);
  }
}

// After a change of theme every mark that was drawn in the old look is drawn again in the new one.
TEST_P(ThemeContrastTest, AChangeOfThemeReachesEveryMarkOfTheHomePageAndTheSettings) {
  launch();
  const ThemeMode other = QLatin1String(GetParam()) == QLatin1String("dark") ? ThemeMode::light : ThemeMode::dark;
  auto changed = marovane::ui::testing::settle(mainWindow->context().theme().changeDarkMode(other));
  ASSERT_TRUE(pumpUntil([&] { return changed->done; }));
  QStringList lines = linesOnce(u"Control Remote Desktop"_s);
  EXPECT_EQ(lines.size(), 1) << joined(lines);
  ASSERT_GE(home_steps::openSettings(mainWindow->context(), u"general"_s, [](const QString&) {}), 0);
  lines = linesOnce(u"Theme"_s);
  EXPECT_EQ(lines.size(), 1) << joined(lines);
}

// The windows a link opens: the remote desktop (its tab's shield, the toolbar, the new-tab plus),
// the file transfer's tools, a camera and a port forward.
TEST_P(ThemeContrastTest, EveryWindowALinkOpensReads) {
  const std::pair<const char*, const char*> links[] = {{"marovane://connection/new/123", "123"},
                                                       {"marovane://file-transfer/123", "Local Computer"},
                                                       {"marovane://view-camera/123", "123"},
                                                       {"marovane://port-forward/123", "Local Port"}};
  for (const auto& [link, shown] : links) {
    SCOPED_TRACE(link);
    launch({QString::fromLatin1(link)}, true);
    if (HasFatalFailure()) return;
    const QStringList lines = linesOnce(QString::fromLatin1(shown));
    EXPECT_EQ(lines.size(), 1) << joined(lines);
    EXPECT_FALSE(lines.last().contains(u" and 0 marks"_s)) << joined(lines);
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mvtest_restart_core();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeContrastTest, ::testing::Values("light", "dark"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace marovane::app::testing
