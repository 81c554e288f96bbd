// The badge of a remote-desktop window's tab bar that shows how to leave relative mouse mode.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "common/refresh_wrapper/refresh_wrapper.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/screen/relative_mouse_mode_hint.h"
#include "desktop/pages/remote_tab_page/connection_tab_page.h"
#include "desktop/pages/view_camera_tab_page/view_camera_tab_page.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "libmarovane_test_controls.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "tab_page_fixture.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class RelativeMouseModeHintTest : public TabPageTest {
 protected:
  static FFI& sessionOf(ConnectionTabPage& page, const QString& peerId) {
    return *qobject_cast<RemotePage*>(page.controller().widget(peerId))->ffi();
  }

  // The peer's session enters relative mouse mode with a host that detaches the mouse. The window's view
  // lets the lock centre be found, as it is in a real window: the peer-info step that re-centres may
  // finish after the mode is on.
  void enterRelativeMode(ConnectionTabPage& page, const QString& peerId) {
    if (!view) view = std::make_unique<RefreshWrapper>(*context, new QWidget);
    context->hostMessenger().setMethodCallHandler(kHostChannelName,
                                                  [](MethodCall) -> QCoro::Task<QVariant> { co_return true; });
    FFI& ffi = sessionOf(page, peerId);
    const nlohmann::ordered_json peer{
        {"name", "peer_info"}, {"version", "1.4.8"}, {"platform", "Windows"}, {"displays", "[]"}};
    mvtest_post_session_event(ffi.sessionId().toString(QUuid::WithoutBraces).toUtf8().constData(),
                              peer.dump().c_str());
    deliverReplies();
    ffi.inputModel().updateImageWidgetSize(QSizeF(640, 360));
    ASSERT_TRUE(ffi.inputModel().setRelativeMouseMode(true));
    ASSERT_TRUE(pumpUntil([&] { return ffi.inputModel().relativeMouseMode(); }));
  }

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

  void TearDown() override {
    view.reset();
    TabPageTest::TearDown();
  }

  std::unique_ptr<RefreshWrapper> view;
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

  // 456 is selected; 123's session enters the mode, which shows nothing until its tab is.
  enterRelativeMode(page, u"123"_s);
  EXPECT_FALSE(hint->isVisible());
  ASSERT_TRUE(page.controller().jumpToByKey(u"123"_s));
  EXPECT_TRUE(hint->isVisible());
  QCoreApplication::processEvents();
  EXPECT_GT(orangePixels(*page.tab().bar()), 20);
  EXPECT_EQ(hint->findChild<QLabel*>(u"relativeMouseModeHintText"_s)->text(), u"Press Cmd+G to leave relative mouse mode"_s);

  ASSERT_TRUE(page.controller().jumpToByKey(u"456"_s));
  EXPECT_FALSE(hint->isVisible());
  EXPECT_EQ(orangePixels(*page.tab().bar()), 0);
  ASSERT_TRUE(page.controller().jumpToByKey(u"123"_s));
  EXPECT_TRUE(hint->isVisible());
  ASSERT_TRUE(sessionOf(page, u"123"_s).inputModel().setRelativeMouseMode(false));
  EXPECT_FALSE(hint->isVisible());

  // A closed tab's peer leaves the window's map.
  context->stateGlobal().setRelativeMouseMode(u"456"_s, true);
  page.controller().closeBy(u"456"_s);
  EXPECT_FALSE(context->stateGlobal().relativeMouseModes().contains(u"456"_s));
}

TEST_F(RelativeMouseModeHintTest, CameraWindowsHaveNoBadge) {
  ViewCameraTabPage page(*context, json(R"({"id":"123"})"), hooks());
  context->stateGlobal().setRelativeMouseMode(u"123"_s, true);
  EXPECT_EQ(page.tab().bar()->findChild<RelativeMouseModeHint*>(), nullptr);
}

}  // namespace
}  // namespace marovane::ui::testing
