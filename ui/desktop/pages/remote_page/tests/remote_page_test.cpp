// The remote-desktop page over the stand-in core: what entering, leaving and pressing the image
// tell the core, the toolbar's callback slot, and which tab counts as selected.

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QMouseEvent>

#include "common/refresh_wrapper/refresh_wrapper.h"
#include "common/widgets/dialog_backdrop.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "libmarovane_test_controls.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/relative_mouse_model/relative_mouse_model.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "session_test_support.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

class RemotePageTest : public SessionTest {
 protected:
  std::unique_ptr<RemotePage> openPage() {
    auto page = std::make_unique<RemotePage>(*context, QJsonObject{{u"id"_s, u"123"_s}}, QUuid::createUuid());
    page->resize(640, 360);
    return page;
  }
  static void enter(QWidget& page) {
    QEnterEvent event(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&page, &event);
  }
  static void leave(QWidget& page) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&page, &event);
  }
  static std::vector<Json> enterOrLeaveCalls() { return callsOf("session_enter_or_leave"); }
};

TEST_F(RemotePageTest, TheSessionTakesTheKeyboardOnlyWhileThePointerIsOverTheImage) {
  // The core takes the keyboard only with its own input source.
  bridge::MarovaneImpl& impl = context->platformFFI().ffiBind();
  bridge::runLogged(context->stateGlobal().setInputSource(impl, {}, u"Input source 1"_s), "main_set_input_source");
  ASSERT_TRUE(pumpUntil([&] { return context->stateGlobal().getInputSource(impl) == u"Input source 1"_s; }));
  auto page = openPage();
  page->show();
  // The silent peer's connecting dialog lies over the image until it goes.
  ASSERT_TRUE(pumpUntil([&] { return page->findChild<DialogBackdrop*>() != nullptr; }));
  page->ffi()->dialogManager().dismissAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  page->activateWindow();
  context->stateGlobal().setFocused(true);
  page->setFocus();
  enter(*page);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("host_stop_system_key_propagate").empty(); }));
  EXPECT_EQ(callsOf("host_stop_system_key_propagate").front()["stopped"], false);
  EXPECT_TRUE(page->keyboardGrab().cursorOverImage());
  EXPECT_TRUE(page->keyboardGrab().keyboardGrabbed());
  ASSERT_FALSE(enterOrLeaveCalls().empty());
  EXPECT_EQ(enterOrLeaveCalls().back()["enter"], true);

  leave(*page);
  deliverReplies();
  EXPECT_FALSE(page->keyboardGrab().keyboardGrabbed());
  EXPECT_EQ(enterOrLeaveCalls().back()["enter"], false);
  EXPECT_EQ(callsOf("host_stop_system_key_propagate").back()["stopped"], true);
}

TEST_F(RemotePageTest, TheToolbarsCallbackSlotKeepsOneCallback) {
  auto page = openPage();
  std::vector<bool> first;
  std::vector<bool> second;
  page->setEnterOrLeaveImageCallback(1, [&](bool entered) { first.push_back(entered); });
  page->setEnterOrLeaveImageCallback(2, [&](bool entered) { second.push_back(entered); });
  enter(*page);
  page->clearEnterOrLeaveImageCallback(1);  // not the stored key: stays
  leave(*page);
  page->setEnterOrLeaveImageCallback(3, [](bool) { throw std::runtime_error("toolbar trouble"); });
  enter(*page);  // a failing callback does not stop the pointer's handling
  EXPECT_TRUE(page->keyboardGrab().cursorOverImage());
  page->clearEnterOrLeaveImageCallback(3);
  leave(*page);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, (std::vector<bool>{true, false}));
}

TEST_F(RemotePageTest, SelectedTabTable) {
  EXPECT_TRUE(isSelectedTabOf(nullptr, u"123"_s));
  DesktopTabController tabs(DesktopTabType::remoteScreen);
  EXPECT_FALSE(isSelectedTabOf(&tabs, u"123"_s));  // no tabs: the selection is outside the list
  for (const QString& key : {u"123"_s, u"456"_s}) {
    TabInfo tab;
    tab.key = key;
    tab.label = key;
    tabs.add(std::move(tab));
  }
  EXPECT_FALSE(isSelectedTabOf(&tabs, u"123"_s));
  EXPECT_TRUE(isSelectedTabOf(&tabs, u"456"_s));
}

TEST_F(RemotePageTest, AHandedOverPageLetsGoOfItsInputForGood) {
  auto page = openPage();
  page->releaseInputForTabTransfer();
  enter(*page);
  EXPECT_FALSE(page->keyboardGrab().keyboardGrabbed());
  EXPECT_TRUE(page->keyboardGrab().remoteInputReleased());
}

}  // namespace
}  // namespace marovane::ui::testing

#include "libmarovane_test_controls.h"
#include "models/canvas_model/canvas_window.h"

namespace marovane::ui::testing {
namespace {

TEST_F(RemotePageTest, TheFrameIsCentredAtTheAdaptiveScaleWithThePeersCursorOnIt) {
  // The peer's frames come as the test steps it: the first is the one the case shows.
  usePeer({{"toggles", {{"show-remote-cursor", true}}}, {"fps", 0}});
  auto page = openPage();
  page->resize(1200, 600);
  CanvasModel& canvas = page->ffi()->canvasModel();
  // The page is the whole canvas area of its window.
  fitCanvasToPage(canvas, *page);
  auto stored = settle(page->ffi()->bridge().sessionSetViewStyle(page->ffi()->sessionId(), u"adaptive"_s));
  ASSERT_TRUE(pumpUntil([&] { return stored->done && page->ffi()->ffiModel().pi().isSet(); }));
  const std::string session = page->sessionIdText().toStdString();
  ASSERT_EQ(mvtest_step_peer(session.c_str()), 1);
  ASSERT_TRUE(pumpUntil([&] { return page->ffi()->imageModel().image().has_value(); }));
  mvtest_advance_clock(500);  // the peer moves its mouse into the green quadrant
  ASSERT_TRUE(pumpUntil([&] { return page->ffi()->cursorModel().x() == 960; }));
  auto styled = settle(canvas.updateViewStyle());
  ASSERT_TRUE(pumpUntil([&] { return styled->done; }));
  ASSERT_NEAR(canvas.scale(), 600.0 / 720, 1e-9);

  const QImage image = page->grab().toImage();
  // 1280 x 720 at 5/6 is 1066.67 wide: equal black bands of 66 on both sides.
  EXPECT_EQ(image.pixelColor(30, 150), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(1170, 150), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(80, 150), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(1120, 150), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(1120, 450), QColor(Qt::white));
  // The 16 x 16 magenta cursor, unzoomed, at (960, 180) of the peer: (866.7, 150) here.
  EXPECT_EQ(image.pixelColor(874, 158), QColor(Qt::magenta));

  // A repaint whose region has a hole in the cursor, as an opaque child makes one, paints each of
  // the region's rectangles alike and leaves the hole as it was.
  QImage parts(page->size(), QImage::Format_RGB32);
  parts.fill(Qt::blue);
  page->render(&parts, QPoint(), QRegion(page->rect()) - QRegion(868, 155, 4, 4));
  for (const QPoint at : {QPoint(30, 150), QPoint(1170, 150), QPoint(80, 150), QPoint(1120, 150), QPoint(1120, 450),
                          QPoint(874, 152), QPoint(875, 157), QPoint(874, 162), QPoint(860, 157)}) {
    EXPECT_EQ(parts.pixelColor(at), image.pixelColor(at)) << at.x() << "," << at.y();
  }
  EXPECT_EQ(parts.pixelColor(875, 157), QColor(Qt::magenta));
  EXPECT_EQ(parts.pixelColor(869, 156), QColor(Qt::blue));
}

TEST_F(RemotePageTest, InRelativeModeTheLockCentreFollowsTheWindow100MsAfterItsLastChange) {
  context->hostMessenger().setMethodCallHandler(kHostChannelName, [](MethodCall) -> QCoro::Task<QVariant> { co_return true; });
  RefreshWrapper view(*context, new QWidget);
  view.resize(800, 600);
  auto page = openPage();
  page->show();
  const Json peer{{"name", "peer_info"}, {"version", "1.4.8"}, {"platform", "Windows"}, {"displays", "[]"}};
  mvtest_post_session_event(page->sessionIdText().toUtf8().constData(), peer.dump().c_str());
  deliverReplies();
  InputModel& input = page->ffi()->inputModel();
  input.updateImageWidgetSize(QSizeF(640, 360));
  ASSERT_TRUE(input.setRelativeMouseMode(true));
  ASSERT_TRUE(pumpUntil([&] { return input.relativeMouseMode(); }));
  EXPECT_EQ(context->stateGlobal().relativeMouseModes().value(u"123"_s), true);
  // The host's mode needs no lock centre until the window changes.
  EXPECT_EQ(input.relativeMouse().lockCenter(), std::nullopt);

  windows->raise(1, WindowEvent::resized);
  clock.advance(std::chrono::milliseconds(60));
  windows->raise(1, WindowEvent::moved);
  clock.advance(std::chrono::milliseconds(60));
  EXPECT_EQ(input.relativeMouse().lockCenter(), std::nullopt);
  clock.advance(std::chrono::milliseconds(40));
  EXPECT_EQ(input.relativeMouse().lockCenter(), QPointF(500, 400));

  // Leaving the mode cancels a pending update.
  windows->raise(1, WindowEvent::resized);
  ASSERT_TRUE(input.setRelativeMouseMode(false));
  clock.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(input.relativeMouse().lockCenter(), std::nullopt);
}

}  // namespace
}  // namespace marovane::ui::testing

#include <QScrollArea>
#include <QScrollBar>

#include "desktop/widgets/remote_toolbar/monitor_menu.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_bar.h"

namespace marovane::ui::testing {
namespace {

TEST_F(RemotePageTest, ADisplayPluggedInAfterTheToolbarIsPlacedKeepsEveryButtonInView) {
  const Json display{{"x", 0},
                     {"y", 0},
                     {"width", 1280},
                     {"height", 720},
                     {"cursor_embedded", 0},
                     {"original_width", 1280},
                     {"original_height", 720},
                     {"scaled_width", 1280}};
  Json second = display;
  second["x"] = 1280;
  const Json displays = Json::array({display, second});
  usePeer({{"events", Json::array({{{"after_ms", 1000},
                                    {"event", {{"name", "sync_peer_info"}, {"displays", displays.dump()}}}}})}});
  auto page = openPage();
  page->resize(1280, 720);
  page->show();
  auto placed = [&] {
    RemoteToolbar* toolbar = page->toolbar();
    return toolbar && toolbar->shown() && toolbar->isVisible();
  };
  const auto nextFrame = [&] { clock.advance(std::chrono::milliseconds(0)); };
  ASSERT_TRUE(pumpUntil(placed, std::chrono::seconds(10), nextFrame));
  RemoteToolbar* toolbar = page->toolbar();
  ASSERT_TRUE(toolbar->bar()->monitorMenu()->isHidden());
  const int before = toolbar->width();

  mvtest_advance_clock(1000);
  ASSERT_TRUE(pumpUntil([&] { return !toolbar->bar()->monitorMenu()->isHidden(); }, std::chrono::seconds(10), nextFrame));
  auto* scroll = toolbar->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  EXPECT_GT(toolbar->width(), before);
  EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "every button in view";
  EXPECT_GE(scroll->viewport()->width(), toolbar->bar()->sizeHint().width());
}

}  // namespace
}  // namespace marovane::ui::testing

#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "models/input_model/input_model.h"
#include "models/relative_mouse_model/relative_mouse_model.h"

namespace marovane::ui::testing {
namespace {

class RemotePageOverlayTest : public RemotePageTest {
 protected:
  // A page with its toolbar placed, expanded and unpinned, and no dialog over the image.
  std::unique_ptr<RemotePage> placedPage() {
    usePeer(Json::object());
    // The core takes the keyboard only with its own input source.
    bridge::MarovaneImpl& impl = context->platformFFI().ffiBind();
    bridge::runLogged(context->stateGlobal().setInputSource(impl, {}, u"Input source 1"_s), "main_set_input_source");
    EXPECT_TRUE(pumpUntil([&] { return context->stateGlobal().getInputSource(impl) == u"Input source 1"_s; }));
    auto page = openPage();
    page->resize(1280, 720);
    page->show();
    const auto nextFrame = [&] { clock.advance(std::chrono::milliseconds(0)); };
    EXPECT_TRUE(pumpUntil(
        [&] {
          RemoteToolbar* toolbar = page->toolbar();
          return toolbar && toolbar->shown() && toolbar->isVisible() && page->findChild<DialogBackdrop*>() == nullptr;
        },
        std::chrono::seconds(10), nextFrame));
    if (page->toolbarState().pin()) pumpUntil([&, done = settle(page->toolbarState().switchPin())] { return done->done; });
    page->activateWindow();
    context->stateGlobal().setFocused(true);
    page->setFocus();
    return page;
  }
  static void enterAt(QWidget& widget, QPointF at) {
    QEnterEvent event(at, at, widget.mapToGlobal(at));
    QCoreApplication::sendEvent(&widget, &event);
  }
  static bool lastStopped() { return callsOf("host_stop_system_key_propagate").back()["stopped"].get<bool>(); }
};

TEST_F(RemotePageOverlayTest, ThePointerOnTheToolbarIsOffTheImage) {
  auto page = placedPage();
  RemoteToolbar* toolbar = page->toolbar();
  ASSERT_TRUE(toolbar);
  enterAt(*page, QPointF(10, 400));
  deliverReplies();
  ASSERT_TRUE(page->keyboardGrab().cursorOverImage());
  ASSERT_TRUE(pumpUntil([&] { return page->keyboardGrab().keyboardGrabbed(); }));
  EXPECT_FALSE(lastStopped());

  enterAt(*toolbar, QPointF(5, 5));
  deliverReplies();
  EXPECT_FALSE(page->keyboardGrab().cursorOverImage());
  EXPECT_FALSE(page->keyboardGrab().keyboardGrabbed());
  EXPECT_TRUE(lastStopped()) << "keys are the local system's again";
  ASSERT_FALSE(enterOrLeaveCalls().empty());
  EXPECT_EQ(enterOrLeaveCalls().back()["enter"], false);
  // Resting on the toolbar never collapses it.
  clock.advance(std::chrono::seconds(10));
  EXPECT_FALSE(page->toolbarState().collapse());

  // Back onto the image.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(toolbar, &leave);
  ASSERT_TRUE(pumpUntil([&] { return page->keyboardGrab().cursorOverImage(); }));
  deliverReplies();
  EXPECT_FALSE(lastStopped());

  // Out of the window from the toolbar, and in again right onto it: the image is never entered.
  enterAt(*toolbar, QPointF(5, 5));
  QCoreApplication::sendEvent(toolbar, &leave);
  QCoreApplication::sendEvent(page.get(), &leave);
  pumpUntil([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_FALSE(page->keyboardGrab().cursorOverImage());
  const std::size_t stops = callsOf("host_stop_system_key_propagate").size();
  enterAt(*page, QPointF(toolbar->geometry().center()));
  enterAt(*toolbar, QPointF(5, 5));
  deliverReplies();
  EXPECT_FALSE(page->keyboardGrab().cursorOverImage());
  EXPECT_EQ(callsOf("host_stop_system_key_propagate").size(), stops);
}

TEST_F(RemotePageOverlayTest, TheToolbarIsHiddenWhileRelativeMouseModeHoldsThePointer) {
  auto page = placedPage();
  ObservableFlag& relative = page->ffi()->inputModel().relativeMouse().enabled();
  relative.set(true);
  EXPECT_FALSE(page->toolbar()->isVisible());
  relative.set(false);
  EXPECT_TRUE(page->toolbar()->isVisible());
}

}  // namespace
}  // namespace marovane::ui::testing

#include "desktop/widgets/remote_toolbar/toolbar_window_state.h"
#include "desktop/widgets/session_overlays/session_overlays.h"

namespace marovane::ui::testing {
namespace {

TEST_F(RemotePageTest, TheOverlayStartsAfreshOnceTheFirstFrameShowsUnlessPrivacyModeWasJustToggled) {
  struct Case {
    const char* name;
    std::optional<int> toggledMsBefore;
    bool renewed;
  };
  const Case cases[] = {
      {"no toggle", std::nullopt, true},
      {"toggled 3 s before", 3000, false},
      {"toggled just over 3 s before", 3001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The peer's first frame comes as the case steps it, after the toggle.
    usePeer({{"fps", 0}});
    auto page = openPage();
    page->show();
    ASSERT_TRUE(pumpUntil([&] { return page->ffi()->ffiModel().pi().isSet(); }));
    const std::shared_ptr<BlockableOverlayState> before = page->overlays().state();
    before->setMiddleBlocked(true);
    if (c.toggledMsBefore) {
      setTogglePrivacyModeTime(*context);
      clock.advance(std::chrono::milliseconds(*c.toggledMsBefore));
    }
    const std::string session = page->sessionIdText().toStdString();
    ASSERT_EQ(mvtest_step_peer(session.c_str()), 1);
    ASSERT_TRUE(pumpUntil([&] { return !page->ffi()->ffiModel().waitForFirstImage.value(); }));
    EXPECT_EQ(page->overlays().state() != before, c.renewed);
    EXPECT_EQ(page->overlays().state()->middleBlocked(), !c.renewed);
    EXPECT_EQ(page->ffi()->dialogManager().overlay(), page.get()) << "the dialogs still go over the page";
    clock.advance(std::chrono::hours(1));
  }
}

}  // namespace
}  // namespace marovane::ui::testing
