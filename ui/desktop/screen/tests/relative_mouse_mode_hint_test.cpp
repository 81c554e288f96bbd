// The badge of a remote-desktop window's tab bar that shows how to leave relative mouse mode.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "desktop/screen/relative_mouse_mode_hint.h"
#include "desktop/screen/remote_session_tab_page.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "models/state_global/state_global.h"
#include "tab_page_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class RelativeMouseModeHintTest : public TabPageTest {
 protected:
  // Pixels of the bar drawn in the badge's orange.
  static int orangePixels(QWidget& bar) {
    const QImage image = bar.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 180 && c.green() > 90 && c.green() < 170 && c.blue() < 90) ++count;
      }
    }
    return count;
  }
};

TEST_F(RelativeMouseModeHintTest, ShowsOnlyWhileTheSelectedTabIsInRelativeMode) {
  ConnectionTabPage page(*context, json(R"({"id":"123"})"), hooks());
  call("new_remote_desktop", jsonText(R"({"id":"456"})"));
  page.resize(900, 300);
  page.show();
  auto* hint = page.tab().bar()->findChild<RelativeMouseModeHint*>();
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->isVisible());
  EXPECT_EQ(orangePixels(*page.tab().bar()), 0);

  // 456 is selected; 123's mode shows nothing until its tab is.
  context->stateGlobal().setRelativeMouseMode(u"123"_s, true);
  EXPECT_FALSE(hint->isVisible());
  ASSERT_TRUE(page.controller().jumpToByKey(u"123"_s));
  EXPECT_TRUE(hint->isVisible());
  QCoreApplication::processEvents();
  EXPECT_GT(orangePixels(*page.tab().bar()), 20);
  EXPECT_EQ(hint->findChild<QLabel*>(u"relativeMouseModeHintText"_s)->text(), u"rel-mouse-exit-{Cmd+G}-tip"_s);

  ASSERT_TRUE(page.controller().jumpToByKey(u"456"_s));
  EXPECT_FALSE(hint->isVisible());
  EXPECT_EQ(orangePixels(*page.tab().bar()), 0);
  ASSERT_TRUE(page.controller().jumpToByKey(u"123"_s));
  context->stateGlobal().setRelativeMouseMode(u"123"_s, false);
  EXPECT_FALSE(hint->isVisible());
}

TEST_F(RelativeMouseModeHintTest, CameraWindowsHaveNoBadge) {
  ViewCameraTabPage page(*context, json(R"({"id":"123"})"), hooks());
  context->stateGlobal().setRelativeMouseMode(u"123"_s, true);
  EXPECT_EQ(page.tab().bar()->findChild<RelativeMouseModeHint*>(), nullptr);
}

}  // namespace
}  // namespace marovane::ui::testing
