// The theme's colours and the reading of the user's preference.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyleOption>
#include <memory>

#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "testing/fake_platform_plugins.h"
#include "models/platform_model/platform_ffi.h"
#include "orlena_theme/my_theme.h"
#include "orlena_theme/contrast.h"
#include "orlena_theme/orlena_theme.h"
#include "orlena_theme/theme_style.h"
#include "shell_test_support.h"
#include "testing/ink_reading.h"

namespace marovane::ui::testing {
namespace {

TEST(ThemeColorsTest, TabbarStandardAndBrandValues) {
  EXPECT_EQ(TabbarTheme::light().unselectedTabIconColor.rgba(), 0xFFA2CBF1u);
  EXPECT_EQ(TabbarTheme::dark().hoverColor.rgba(), 0x42000000u);
  for (bool dark : {false, true}) {
    const TabbarTheme brand = OrlenaTheme::tabbar(dark);
    EXPECT_EQ(brand.selectedTextColor.rgba(), 0xFF20463Bu);
    EXPECT_EQ(brand.selectedTabIconColor.rgba(), 0xFF20463Bu);
    EXPECT_EQ(brand.selectedIconColor.rgba(), dark ? 0xFFD9EB89u : 0xFF20463Bu);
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

TEST(ContrastTest, TheQuietestReadableInkStillReadsOnEveryGround) {
  EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const QPalette& p = (dark ? MyTheme::darkTheme() : MyTheme::lightTheme()).palette;
    const QColor base = p.color(QPalette::Base);
    const QColor window = p.color(QPalette::Window);
    const QColor quiet = quietestReadable(p.color(QPalette::WindowText), base, {base, window});
    EXPECT_GE(contrastRatio(quiet, base), kReadableRatio);
    EXPECT_GE(contrastRatio(quiet, window), kReadableRatio);
    // Quieter than the text itself, which reads far above the bar.
    EXPECT_LT(contrastRatio(quiet, base), contrastRatio(p.color(QPalette::WindowText), base));
  }
  // Ink that cannot read on its grounds stays as it is.
  const QColor grey(0x80, 0x80, 0x80);
  EXPECT_EQ(quietestReadable(grey, QColor(0x78, 0x78, 0x78), {QColor(0x7C, 0x7C, 0x7C)}), grey);
}

// A box unchecked on the page and on a field of each look reads at 3:1 or better: the style's
// own box takes its outline from a shade of the window colour, which neither look's page shows.
TEST(ThemeStyleTest, UncheckedBoxesReadInBothLooks) {
  ThemeStyle::install();
  ASSERT_NE(qobject_cast<ThemeStyle*>(QApplication::style()), nullptr);
  for (bool dark : {false, true}) {
    const QPalette& theme = (dark ? MyTheme::darkTheme() : MyTheme::lightTheme()).palette;
    for (QPalette::ColorRole ground : {QPalette::Window, QPalette::Base}) {
      for (bool radio : {false, true}) {
        SCOPED_TRACE(std::string(dark ? "dark " : "light ") + (ground == QPalette::Base ? "field " : "page ") +
                     (radio ? "radio" : "check box"));
        QWidget page;
        QPalette palette = theme;
        palette.setColor(QPalette::Window, theme.color(ground));
        page.setPalette(palette);
        page.setAutoFillBackground(true);
        page.resize(120, 40);
        std::unique_ptr<QAbstractButton> box;
        if (radio) {
          box = std::make_unique<QRadioButton>(&page);
        } else {
          box = std::make_unique<QCheckBox>(&page);
        }
        box->move(10, 10);
        box->resize(24, 24);
        QStyleOptionButton option;
        option.initFrom(box.get());
        const QRect indicator = box->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                             &option, box.get());
        const QImage shown = page.grab().toImage();
        EXPECT_GE(strongestInk(shown, indicator.translated(box->pos()), theme.color(ground)), kReadableRatio);
        box.reset();
      }
    }
  }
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
