// The theme's colours and the reading of the user's preference.

#include <gtest/gtest.h>

#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "testing/fake_platform_plugins.h"
#include "models/platform_model/platform_ffi.h"
#include "orlena_theme/my_theme.h"
#include "orlena_theme/orlena_theme.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

TEST(ThemeColorsTest, TabbarStandardAndBrandValues) {
  EXPECT_EQ(TabbarTheme::light().unselectedTabIconColor.rgba(), 0xFFA2CBF1u);
  EXPECT_EQ(TabbarTheme::dark().hoverColor.rgba(), 0x42000000u);
  for (bool dark : {false, true}) {
    const TabbarTheme brand = OrlenaTheme::tabbar(dark);
    EXPECT_EQ(brand.selectedTextColor.rgba(), 0xFF20463Bu);
    EXPECT_EQ(brand.selectedTabIconColor.rgba(), 0xFF20463Bu);
    EXPECT_EQ(brand.selectedIconColor.rgba(), 0xFF20463Bu);
    EXPECT_EQ(brand.selectedTabBackgroundColor.rgba(), 0xFFD9EB89u);
    EXPECT_EQ(brand.closeHoverColor, (dark ? TabbarTheme::dark() : TabbarTheme::light()).closeHoverColor);
  }
}

TEST(ThemeColorsTest, LerpEndsAreTheTwoThemes) {
  const auto a = ColorThemeExtension::light(), b = ColorThemeExtension::dark();
  EXPECT_EQ(a.lerp(&b, 0.0), a);
  EXPECT_EQ(a.lerp(&b, 1.0), b);
  EXPECT_EQ(a.lerp(nullptr, 0.5), a);
  const auto t = TabbarTheme::light(), u = TabbarTheme::dark();
  EXPECT_EQ(t.lerp(&u, 0.0), t);
  EXPECT_EQ(t.lerp(&u, 1.0), u);
  EXPECT_EQ(t.lerp(&u, 0.5).unselectedTextColor, QColor(0x98, 0x98, 0x98));
}

class MyThemeTest : public StandinTest {};

TEST_F(MyThemeTest, PreferenceAndCurrentMode) {
  WindowContext context(std::make_shared<FakePlatformPlugins>());
  auto started = settle(context.platformFFI().init(QStringLiteral("main")));
  ASSERT_TRUE(pumpUntil([&] { return started->done; }));
  MyTheme& theme = context.theme();
  bool platformDark = true;
  theme.platformIsDark = [&platformDark] { return platformDark; };
  struct Case {
    const char* stored;
    ThemeMode preference;
    ThemeMode current;
  };
  const Case cases[] = {{"light", ThemeMode::light, ThemeMode::light}, {"dark", ThemeMode::dark, ThemeMode::dark},
                        {"", ThemeMode::system, ThemeMode::dark},      {"system", ThemeMode::system, ThemeMode::dark},
                        {"Dark", ThemeMode::system, ThemeMode::dark}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    auto stored = settle(context.platformFFI().ffiBind().mainSetLocalOption(QStringLiteral("theme"),
                                                                            QString::fromUtf8(c.stored)));
    ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
    EXPECT_EQ(theme.getThemeModePreference(), c.preference);
    EXPECT_EQ(theme.currentThemeMode(), c.current);
  }
  platformDark = false;
  EXPECT_EQ(theme.currentThemeMode(), ThemeMode::light);
}

}  // namespace
}  // namespace marovane::ui::testing
