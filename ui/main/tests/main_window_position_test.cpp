// The main window's frame: saved after moves (debounced), restored at the next start, and left
// alone when restoring is switched off.

#include <gtest/gtest.h>

#include <QWidget>

#include <chrono>

#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "windows_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;

class MainWindowPositionTest : public WindowsTest {
 protected:
  QString storedFrame(UiWindow* window) {
    return window->context().platformFFI().ffiBind().getLocalUiOption(QStringLiteral("wm_Main")).value();
  }
};

TEST_F(MainWindowPositionTest, MovesAreSavedOnceAfterTheDebounceAndRestoredAtTheNextStart) {
  UiWindow* first = launch({});
  ASSERT_NE(first, nullptr);
  first->widget()->resize(640, 400);
  first->widget()->move(40, 30);
  deliverReplies();
  clock.advance(500ms);
  first->widget()->move(50, 60);
  deliverReplies();
  clock.advance(999ms);
  deliverReplies();
  EXPECT_EQ(storedFrame(first), QString());
  clock.advance(1ms);
  ASSERT_TRUE(pumpUntil([&] { return !storedFrame(first).isEmpty(); }));
  // The window's content, inside the frame the window system draws, is what is stored.
  const QRect content = first->widget()->geometry();
  EXPECT_EQ(storedFrame(first),
            QStringLiteral(R"({"width":640.0,"height":400.0,"offsetWidth":%1.0,"offsetHeight":%2.0,)"
                           R"("isMaximized":false,"isFullscreen":false})")
                .arg(content.left())
                .arg(content.top()));

  mvtest_restart_core();
  UiWindow* second = launch({});
  EXPECT_EQ(second->widget()->geometry(), content);
  EXPECT_EQ(second->widget()->pos(), QPoint(50, 60));
}

TEST_F(MainWindowPositionTest, NothingIsRestoredWhenSwitchedOff) {
  UiWindow* first = launch({});
  first->widget()->resize(640, 400);
  first->widget()->move(50, 60);
  first->widget()->close();  // saves at once; the lone main window then closes for good
  ASSERT_TRUE(pumpUntil([&] { return !bridge.getLocalUiOption(QStringLiteral("wm_Main")).value().isEmpty(); }));

  qputenv("DISABLE_MAROVANE_RESTORE_WINDOW_POSITION", "1");
  UiWindow* second = launch({});
  qunsetenv("DISABLE_MAROVANE_RESTORE_WINDOW_POSITION");
  EXPECT_EQ(second->widget()->size(), QSize(1280, 720));
  EXPECT_NE(second->widget()->pos(), QPoint(50, 60));
}

}  // namespace
}  // namespace marovane::ui::testing
