// Every text and tooltip of the landed windows, as the snapshot tool reads them, is words: none
// is a translation key shown raw.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "control_walk.h"
#include "desktop/screen/desktop_tab_page.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "fake_host_platform.h"
#include "launch_menus.h"
#include "libmarovane_entry.h"
#include "main/ui_window.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"
#include "marovane_app.h"
#include "shell_test_support.h"
#include "testing/fake_platform_plugins.h"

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

TEST_F(LandedTextsTest, EverySessionWindowKind) {
  const struct {
    QStringList arguments;
    bool sessionWindow;
  } forms[] = {
      {{u"--cm"_s}, false},
      {{u"--file-transfer"_s, u"123"_s}, true},
      {{u"--view-camera"_s, u"123"_s}, true},
      {{u"--port-forward"_s, u"123"_s}, true},
      {{u"--terminal"_s, u"123"_s}, true},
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

}  // namespace
}  // namespace marovane::app::testing
