// A window's start-up environment: which global handlers each kind registers and what the
// "theme" event does in windows other than the main window.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <QJsonObject>

#include "common/window_context/window_context.h"
#include "common/window_env/hidden_title_bar.h"
#include "common/window_env/window_env.h"
#include "testing/fake_platform_plugins.h"
#include "models/platform_model/platform_ffi.h"
#include "orlena_theme/my_theme.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

class WindowEnvTest : public StandinTest {
 protected:
  std::unique_ptr<WindowContext> start(std::optional<DesktopType> type, const QString& appType,
                                       std::function<void()> reload = {}) {
    auto context = std::make_unique<WindowContext>(std::make_shared<FakePlatformPlugins>());
    context->setCurrentDesktopType(type);
    auto started = settle(initEnv(*context, appType, std::move(reload)));
    EXPECT_TRUE(pumpUntil([&] { return started->done; }));
    return context;
  }
  static bool registered(WindowContext& context, const char* name) {
    // A taken handler name is refused, so a refusal shows the start-up registered it.
    return !context.platformFFI().registerEventHandler(QString::fromUtf8(name), QString::fromUtf8(name),
                                                       [](GlobalEvent) -> QCoro::Task<void> { co_return; });
  }
  static void deliver(WindowContext& context, QJsonObject event) {
    auto handled = settle(context.platformFFI().tryHandle(std::move(event)));
    ASSERT_TRUE(pumpUntil([&] { return handled->done; }));
  }
};

TEST_F(WindowEnvTest, AWindowThatGoesDuringItsStartUpFreesTheWholeChain) {
  // Counted strings (not literals), so that whether a frame still holds them shows.
  const QString appType = QString::fromUtf8("main");
  int reloads = 0;
  auto context = std::make_unique<WindowContext>(std::make_shared<FakePlatformPlugins>());
  context->setCurrentDesktopType(DesktopType::main);
  // Nobody keeps the task, as when a window starts: only the window's start-up list holds it.
  (void)initEnv(*context, appType, [&reloads] { ++reloads; });
  EXPECT_FALSE(appType.isDetached()) << "the start-up waits on the core with its app type";
  context.reset();
  EXPECT_TRUE(appType.isDetached()) << "a start-up frame outlived its window";
  deliverReplies();  // the core's late answers find nothing to wake
  EXPECT_EQ(reloads, 0);
}

TEST_F(WindowEnvTest, OnlyWindowsOtherThanMainListenForThemeAndLanguage) {
  auto main = start(DesktopType::main, QStringLiteral("main"));
  EXPECT_FALSE(registered(*main, "theme"));
  EXPECT_FALSE(registered(*main, "language"));
  main.reset();
  auto install = start(std::nullopt, QStringLiteral("main"));
  EXPECT_TRUE(registered(*install, "theme"));
  EXPECT_TRUE(registered(*install, "language"));
}

TEST_F(WindowEnvTest, ThemeEventSwitchesTheWindow) {
  int reloads = 0;
  auto cm = start(DesktopType::cm, QStringLiteral("cm"), [&reloads] { ++reloads; });
  MyTheme& theme = cm->theme();
  theme.platformIsDark = [] { return false; };
  struct Step {
    QJsonObject event;
    ThemeMode expected;
  };
  const Step steps[] = {
      {{{QStringLiteral("name"), QStringLiteral("theme")}, {QStringLiteral("dark"), QStringLiteral("dark")}},
       ThemeMode::dark},
      // Without "dark" nothing changes.
      {{{QStringLiteral("name"), QStringLiteral("theme")}}, ThemeMode::dark},
      // Any other text follows the system, which is light here.
      {{{QStringLiteral("name"), QStringLiteral("theme")}, {QStringLiteral("dark"), QStringLiteral("sepia")}},
       ThemeMode::light},
  };
  for (const Step& step : steps) {
    deliver(*cm, step.event);
    EXPECT_EQ(theme.appliedMode(), step.expected);
  }
  deliver(*cm, {{QStringLiteral("name"), QStringLiteral("language")}});
  EXPECT_EQ(reloads, 1);
}

TEST(WindowOptionsTest, OnlyTheMainWindowKeepsItsBackground) {
  EXPECT_TRUE(getHiddenTitleBarWindowOptions(QSize(300, 490)).transparentBackground);
  EXPECT_FALSE(getHiddenTitleBarWindowOptions(std::nullopt, false, true).transparentBackground);
  EXPECT_EQ(windowLocales().size(), 43);
  EXPECT_EQ(windowLocales().at(19), QStringLiteral("kz"));
}

TEST(WindowOptionsTest, PlatformLocalesResolveToASupportedOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh_TW", "zh_TW"}, {"zh_HK", "zh_CN"}, {"de_AT", "de"}, {"fr-CA", "fr"}, {"pt_BR", "pt"},
      {"en_GB", "en_US"}, {"kk_KZ", "en_US"},  // codes are compared as they are: no "kk" entry
      {"vn", "vn"},       {"", "en_US"},        {"C", "en_US"}};
  for (const auto& [platform, expected] : cases) {
    EXPECT_EQ(resolveWindowLocale(QString::fromLatin1(platform)), QString::fromLatin1(expected)) << platform;
  }
}

TEST(WindowOptionsTest, ApplyingHidesTheTitleBarMakesSubWindowsTransparentAndCentres) {
  QWidget sub;
  applyWindowOptions(&sub, getHiddenTitleBarWindowOptions(QSize(300, 490), true, false, true));
  EXPECT_EQ(sub.size(), QSize(300, 490));
  // Frameless only where the platform keeps the window's buttons over the content.
  EXPECT_EQ(sub.windowFlags().testFlag(Qt::FramelessWindowHint),
            hiddenTitleBarFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(sub.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(sub.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_FALSE(sub.autoFillBackground());
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  EXPECT_EQ(sub.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());

  QWidget main;
  main.move(5, 7);
  main.show();
  applyWindowOptions(&main, getHiddenTitleBarWindowOptions(std::nullopt, false, true, false));
  EXPECT_TRUE(main.isVisible()) << "a shown window stays shown when its flags change";
  // Frameless only where the platform keeps the window's buttons over the content.
  EXPECT_EQ(main.windowFlags().testFlag(Qt::FramelessWindowHint),
            hiddenTitleBarFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(main.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(main.autoFillBackground()) << "the main window keeps its default background";
  EXPECT_EQ(main.pos(), QPoint(5, 7)) << "not centred unless asked";
}

}  // namespace
}  // namespace marovane::ui::testing
