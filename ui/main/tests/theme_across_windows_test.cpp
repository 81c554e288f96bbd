// A theme change made in the main window is stored, told to the core and followed by the other
// windows; one made elsewhere stays in that window.

#include <gtest/gtest.h>

#include <QWidget>

#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "orlena_theme/my_theme.h"
#include "libmarovane_test_controls.h"
#include "windows_test_support.h"

namespace marovane::ui::testing {
namespace {

class ThemeAcrossWindowsTest : public WindowsTest {
 protected:
  QString storedTheme(UiWindow* window) {
    return window->context().platformFFI().ffiBind().mainGetLocalOption(QStringLiteral("theme")).value();
  }
  bool journalHas(const char* op, const char* dark) {
    for (const auto& call : journal()) {
      if (call["op"] == op && call["args"].value("dark", "") == dark) return true;
    }
    return false;
  }
};

TEST_F(ThemeAcrossWindowsTest, MainWindowStoresAndAnnouncesOthersFollow) {
  UiWindow* main = launch({});
  UiWindow* cm = launch({QStringLiteral("--cm")});
  ASSERT_NE(main, nullptr);
  ASSERT_NE(cm, nullptr);
  ASSERT_EQ(cm->context().theme().appliedMode(), ThemeMode::light);

  auto changed = settle(main->context().theme().changeDarkMode(ThemeMode::dark));
  ASSERT_TRUE(pumpUntil([&] { return changed->done; }));
  EXPECT_EQ(main->context().theme().appliedMode(), ThemeMode::dark);
  EXPECT_EQ(storedTheme(main), QStringLiteral("dark"));
  EXPECT_TRUE(journalHas("main_change_theme", "dark"));
  EXPECT_TRUE(pumpUntil([&] { return cm->context().theme().appliedMode() == ThemeMode::dark; }));
  EXPECT_EQ(cm->widget()->palette().color(QPalette::Window), MyTheme::darkTheme().palette.color(QPalette::Window));

  // Following the system is stored as "" in an ordinary build.
  changed = settle(main->context().theme().changeDarkMode(ThemeMode::system));
  ASSERT_TRUE(pumpUntil([&] { return changed->done; }));
  EXPECT_EQ(storedTheme(main), QString());
  EXPECT_TRUE(pumpUntil([&] { return cm->context().theme().appliedMode() == ThemeMode::light; }));
}

TEST_F(ThemeAcrossWindowsTest, OtherWindowsChangeOnlyThemselves) {
  UiWindow* cm = launch({QStringLiteral("--cm")});
  mvtest_reset();
  auto changed = settle(cm->context().theme().changeDarkMode(ThemeMode::dark));
  ASSERT_TRUE(pumpUntil([&] { return changed->done; }));
  EXPECT_EQ(cm->context().theme().appliedMode(), ThemeMode::dark);
  EXPECT_EQ(storedTheme(cm), QString());
  EXPECT_FALSE(journalHas("main_change_theme", "dark"));
}

}  // namespace
}  // namespace marovane::ui::testing
