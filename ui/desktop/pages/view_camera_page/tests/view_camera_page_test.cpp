// The camera page over the stand-in core: what entering, leaving, hovering and pressing the
// camera image tell the session, the view-style updates of its layout, the cursor it never sets,
// the toolbar it keeps, its window events, its life and what a frame costs its widgets.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

#include "common/options/wakelock_manager.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/remote_page/image_paint.h"
#include "desktop/pages/session_page/session_page_window_state.h"
#include "desktop/pages/view_camera_page/view_camera_page.h"
#include "desktop/widgets/raw_input_regions/raw_pointer_mouse_region.h"
#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_window_state.h"
#include "desktop/widgets/session_overlays/session_overlays.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_test_controls.h"
#include "models/canvas_model/canvas_window.h"
#include "models/peer_info/peer_info.h"
#include "models/platform_model/platform_ffi.h"
#include "models/relative_mouse_model/relative_mouse_model.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

// Counts the cursor changes of a widget and everything inside it.
class CursorChangeCounter : public QObject {
 public:
  explicit CursorChangeCounter(QWidget& root) : root_(root) { qApp->installEventFilter(this); }
  ~CursorChangeCounter() override { qApp->removeEventFilter(this); }
  int changes = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::CursorChange && widget != nullptr &&
        (widget == &root_ || root_.isAncestorOf(widget))) {
      ++changes;
    }
    return false;
  }

 private:
  QWidget& root_;
};

class ViewCameraPageTest : public SessionTest {
 protected:
  // The core, not the UI, takes the keys: the session hears the pointer enter and leave.
  void useCoreInputSource() {
    bridge::MarovaneImpl& impl = context->platformFFI().ffiBind();
    bridge::runLogged(context->stateGlobal().setInputSource(impl, {}, u"Input source 1"_s), "main_set_input_source");
    ASSERT_TRUE(pumpUntil([&] { return context->stateGlobal().getInputSource(impl) == u"Input source 1"_s; }));
  }
  // The toolbar's first placement and reading run after the next frame of the window's clock.
  void waitForToolbar(ViewCameraPage& page) {
    ASSERT_TRUE(pumpUntil([&] { return page.toolbar()->shown(); }, std::chrono::seconds(10),
                          [&] { clock.advance(std::chrono::milliseconds(0)); }));
  }
  std::unique_ptr<ViewCameraPage> openPage(QJsonObject arguments = {{u"id"_s, u"123"_s}}) {
    auto page = std::make_unique<ViewCameraPage>(*context, std::move(arguments), QUuid::createUuid());
    page->resize(640, 480);
    return page;
  }
  static void post(ViewCameraPage& page, const Json& event) {
    mvtest_post_session_event(page.sessionIdText().toUtf8().constData(), event.dump().c_str());
    deliverReplies();
  }
  // The peer's one 1920 x 1080 camera, the page the whole canvas area of its window.
  static void showCamera(ViewCameraPage& page) {
    post(page, {{"name", "peer_info"},
                {"version", "1.4.8"},
                {"platform", "Windows"},
                {"current_display", "0"},
                {"displays", Json::array({{{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}}}).dump()}});
    ASSERT_TRUE(pumpUntil([&] { return page.ffi()->ffiModel().pi().isSet(); }));
    CanvasModel& canvas = page.ffi()->canvasModel();
    fitCanvasToPage(canvas, page);
    canvas.updateSize();
  }
  static void enter(QWidget& widget) {
    QEnterEvent event(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&widget, &event);
  }
  static void leave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
  }
  static void mouse(QWidget& widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
  }
  static std::vector<bool> enterOrLeaveCalls() {
    std::vector<bool> entered;
    for (const Json& call : callsOf("session_enter_or_leave")) entered.push_back(call["enter"].get<bool>());
    return entered;
  }
};

TEST_F(ViewCameraPageTest, EnteringAndLeavingTheImageTellTheSessionWhateverTheWindowFocus) {
  useCoreInputSource();
  auto page = openPage();
  std::vector<bool> toolbarHeard;
  page->setEnterOrLeaveImageCallback(7, [&](bool entered) { toolbarHeard.push_back(entered); });
  for (bool focused : {true, false}) {
    SCOPED_TRACE(focused);
    context->stateGlobal().setFocused(focused);
    const std::size_t before = enterOrLeaveCalls().size();
    enter(*page);
    enter(*page->pointerRegion());
    EXPECT_TRUE(page->cursorOverImage());
    leave(*page->pointerRegion());
    leave(*page);
    EXPECT_FALSE(page->cursorOverImage());
    deliverReplies();
    const std::vector<bool> calls = enterOrLeaveCalls();
    EXPECT_EQ(std::vector<bool>(calls.begin() + std::ptrdiff_t(before), calls.end()), (std::vector<bool>{true, false}));
  }
  EXPECT_EQ(toolbarHeard, (std::vector<bool>{true, false, true, false}));
  // The outer region hands the system keys to the session only while the pointer is over the view.
  std::vector<bool> stopped;
  for (const Json& call : callsOf("host_stop_system_key_propagate")) stopped.push_back(call["stopped"].get<bool>());
  EXPECT_EQ(stopped, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ViewCameraPageTest, AHoverAboveTheWindowCountsAsItsTopAndAPressOnlyTakesTheFocus) {
  auto page = openPage();
  page->resize(800, 600);
  showCamera(*page);
  CanvasModel& canvas = page->ffi()->canvasModel();
  QWidget& region = *page->pointerRegion();
  // Where the hover at a window y leaves an image that sticks out of the view.
  auto canvasYAfterHoverAt = [&](double windowY) {
    canvas.update(0, -100, 1);
    mouse(region, QEvent::MouseMove, QPointF(100, windowY - canvas.topToEdge()), Qt::NoButton);
    return canvas.y();
  };
  const double atTop = canvasYAfterHoverAt(0);
  EXPECT_EQ(canvasYAfterHoverAt(-12), atTop);
  EXPECT_NE(canvasYAfterHoverAt(300), atTop) << "a hover does move the image";

  page->show();
  QApplication::setActiveWindow(page.get());
  page->clearFocus();
  deliverReplies();
  const std::size_t mouseCalls = callsOf("session_send_mouse").size();
  mouse(region, QEvent::MouseButtonPress, QPointF(50, 50), Qt::LeftButton);
  mouse(region, QEvent::MouseMove, QPointF(60, 60), Qt::LeftButton);
  mouse(region, QEvent::MouseButtonRelease, QPointF(60, 60), Qt::NoButton);
  deliverReplies();
  EXPECT_TRUE(page->hasFocus());
  EXPECT_EQ(callsOf("session_send_mouse").size(), mouseCalls) << "a camera takes no clicks or drags";
}

TEST_F(ViewCameraPageTest, HoversAndPressesOverTheQualityMonitorReachTheCameraView) {
  usePeer({{"flow", "none"}, {"toggles", {{"show-quality-monitor", true}}}});
  auto page = openPage();
  page->resize(800, 600);
  showCamera(*page);
  page->show();
  QApplication::setActiveWindow(page.get());
  waitForToolbar(*page);
  QWidget* monitor = page->overlays().qualityMonitor();
  ASSERT_TRUE(pumpUntil([&] { return monitor->isVisible() && monitor->findChild<QLabel*>() != nullptr; }));
  QLabel* text = monitor->findChild<QLabel*>();
  const QPointF inPage = QPointF(text->mapTo(page.get(), QPoint(2, 2)));
  CanvasModel& canvas = page->ffi()->canvasModel();
  // The same hover straight over the image, for what the canvas makes of that point.
  canvas.update(0, -100, 1);
  mouse(*page->pointerRegion(), QEvent::MouseMove, inPage, Qt::NoButton);
  const double expected = canvas.y();
  ASSERT_NE(expected, -100);

  // What the window system hands the pointer over the monitor's text to.
  QWidget* hit = page->childAt(inPage.toPoint());
  ASSERT_NE(hit, nullptr);
  const QPointF onHit = QPointF(hit->mapFrom(page.get(), inPage.toPoint()));
  canvas.update(0, -100, 1);
  mouse(*hit, QEvent::MouseMove, onHit, Qt::NoButton);
  EXPECT_EQ(canvas.y(), expected) << "the hover reached the session as over the image";
  page->clearFocus();
  mouse(*hit, QEvent::MouseButtonPress, onHit, Qt::LeftButton);
  mouse(*hit, QEvent::MouseButtonRelease, onHit, Qt::NoButton);
  EXPECT_TRUE(page->hasFocus());
}

TEST_F(ViewCameraPageTest, EveryBuildOfTheViewAsksForOneViewStyleUpdateAfterAZeroDelay) {
  auto page = openPage();
  page->show();
  clock.advance(std::chrono::milliseconds(0));
  deliverReplies();
  auto reads = [] { return callsOf("session_get_view_style").size(); };
  struct Step {
    const char* name;
    std::function<void()> build;
  };
  const Step steps[] = {
      {"the same size again", [&] {
         QResizeEvent same(page->size(), page->size());
         QCoreApplication::sendEvent(page.get(), &same);
       }},
      {"a new size", [&] { page->resize(700, 500); }},
      {"another display", [&] { setIfPresent<CurrentDisplayState>(context->registry(), u"123"_s, 1); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::size_t before = reads();
    const int builds = page->viewBuilds();
    step.build();
    EXPECT_EQ(page->viewBuilds(), builds + 1);
    deliverReplies();
    EXPECT_EQ(reads(), before) << "not before the delay";
    clock.advance(std::chrono::milliseconds(0));
    deliverReplies();
    EXPECT_EQ(reads(), before + 1);
  }
}

TEST_F(ViewCameraPageTest, TheCursorIsNeverSetAndRelativeMouseModeNeitherHidesTheToolbarNorFollowsResizes) {
  auto page = openPage();
  showCamera(*page);
  page->show();
  waitForToolbar(*page);
  // Showing the toolbar moved the window's own cursor; from here on the page has none to set.
  CursorChangeCounter cursors(*page);
  mvtest_post_cursor(page->sessionIdText().toUtf8().constData(), "9", 0, 0, 1, 1,
                     std::vector<std::uint8_t>{255, 0, 0, 255}.data(), 4);
  deliverReplies();
  struct Case {
    const char* name;
    bool keyboard;
    bool remoteCursorMoved;
  };
  for (const Case& c : {Case{"keyboard allowed", true, false}, Case{"keyboard refused", false, false},
                        Case{"the peer moves its cursor", true, true}}) {
    SCOPED_TRACE(c.name);
    post(*page, {{"name", "permission"}, {"keyboard", c.keyboard ? "true" : "false"}});
    setIfPresent<RemoteCursorMovedState>(context->registry(), u"123"_s, c.remoteCursorMoved);
    EXPECT_FALSE(page->ffi()->inputModel().setRelativeMouseMode(true));
    enter(*page);
    enter(*page->pointerRegion());
    mouse(*page->pointerRegion(), QEvent::MouseMove, QPointF(30, 30), Qt::NoButton);
    windows->raise(1, WindowEvent::resized);
    page->resize(page->width() + 10, page->height());
    clock.advance(std::chrono::milliseconds(200));
    deliverReplies();
    for (QWidget* widget : {static_cast<QWidget*>(page.get()), static_cast<QWidget*>(page->touchRegion()),
                            static_cast<QWidget*>(page->pointerRegion())}) {
      EXPECT_FALSE(widget->testAttribute(Qt::WA_SetCursor)) << widget->objectName().toStdString();
    }
    EXPECT_FALSE(page->ffi()->inputModel().relativeMouseMode());
    EXPECT_EQ(page->ffi()->inputModel().relativeMouse().lockCenter(), std::nullopt);
    EXPECT_TRUE(page->toolbar()->shown());
    leave(*page->pointerRegion());
    leave(*page);
  }
  EXPECT_EQ(cursors.changes, 0);
  EXPECT_FALSE(context->stateGlobal().relativeMouseModes().contains(u"123"_s));
}

TEST_F(ViewCameraPageTest, TheFirstFrameStartsTheDialogsAfreshUnlessPrivacyModeWasJustToggled) {
  auto page = openPage();
  OverlayDialogManager& dialogs = page->ffi()->dialogManager();
  FfiModel& model = page->ffi()->ffiModel();
  const std::shared_ptr<BlockableOverlayState> first = page->overlays().state();
  showCamera(*page);
  dialogs.showLoading(u"Connecting..."_s);
  setTogglePrivacyModeTime(*context);
  clock.advance(std::chrono::milliseconds(3000));
  model.waitForFirstImage.set(false);
  EXPECT_EQ(page->overlays().state(), first) << "3 s are not more than 3 s";
  EXPECT_EQ(dialogs.tags().size(), 1);

  model.waitForFirstImage.set(true);
  clock.advance(std::chrono::milliseconds(1));
  first->setMiddleBlocked(true);
  model.waitForFirstImage.set(false);
  EXPECT_NE(page->overlays().state(), first);
  EXPECT_FALSE(page->overlays().state()->middleBlocked());
  EXPECT_TRUE(dialogs.tags().isEmpty());
  // The session's dialogs and chat window go into the new overlay.
  page->ffi()->chatModel().toggleChatOverlay();
  EXPECT_TRUE(page->overlays().state()->middleBlocked());
}

TEST_F(ViewCameraPageTest, TheChatWindowOpensOverTheCameraView) {
  auto page = openPage();
  page->show();
  ChatModel& chat = page->ffi()->chatModel();
  chat.toggleChatOverlay();
  QWidget* window = chat.chatWindowOverlayEntry();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parentWidget(), page.get());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(page->overlays().state()->middleBlocked()) << "the view takes no pointer while the chat has it";
}

TEST_F(ViewCameraPageTest, TheWindowsEventsReachTheWindowsStateAndTheWakelock) {
  auto page = openPage();
  WakelockManager& wakelocks = sessionPageWakelocks(*context);
  EXPECT_TRUE(wakelocks.isOn());
  struct Case {
    WindowEvent event;
    bool focused;
    bool fullscreen;
    bool awake;
  };
  const Case cases[] = {{WindowEvent::blur, false, false, true},       {WindowEvent::focus, true, false, true},
                        {WindowEvent::minimize, true, false, false},   {WindowEvent::restore, true, false, true},
                        {WindowEvent::minimize, true, false, false},   {WindowEvent::maximize, true, false, true},
                        {WindowEvent::enterFullScreen, true, true, true}, {WindowEvent::leaveFullScreen, true, false, true}};
  context->stateGlobal().setFocused(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.event));
    windows->raise(1, c.event);
    EXPECT_EQ(context->stateGlobal().isFocused(), c.focused);
    EXPECT_EQ(context->stateGlobal().isFullscreen(), c.fullscreen);
    EXPECT_EQ(wakelocks.isOn(), c.awake);
  }
  const std::size_t listeners = windows->listenerCount();
  page.reset();
  EXPECT_EQ(windows->listenerCount(), listeners - 1);
  EXPECT_FALSE(wakelocks.isOn());
}

TEST_F(ViewCameraPageTest, APageStartsACameraSessionWithItsTokenAndReadsTheRecordingOnTheFirstFrame) {
  // The peer's first frame comes as the test steps it.
  usePeer({{"fps", 0}});
  auto page = openPage({{u"id"_s, u"123"_s}, {u"connToken"_s, u"tok-7"_s}, {u"switch_uuid"_s, u"sw-1"_s}});
  const std::vector<Json> added = callsOf("session_add_sync");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]["isViewCamera"], true);
  EXPECT_EQ(added[0]["connToken"], "tok-7");
  EXPECT_EQ(added[0]["switchUuid"], "") << "a camera has no sides to switch";
  EXPECT_EQ(callsOf("session_get_is_recording").size(), 0u);
  ASSERT_TRUE(pumpUntil([&] { return page->ffi()->ffiModel().pi().isSet(); }));
  ASSERT_EQ(mvtest_step_peer(page->sessionIdText().toUtf8().constData()), 1);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_get_is_recording").empty(); }));
}

TEST_F(ViewCameraPageTest, APageWhoseSessionNeverStartedGoesQuietly) {
  useCoreInputSource();
  mvtest_fail_next("session_add_sync", "EXECUTE_SYNC", "refused");
  auto page = openPage();
  deliverReplies();
  EXPECT_TRUE(callsOf("session_start").empty());
  page.reset();
  deliverReplies();
  EXPECT_EQ(enterOrLeaveCalls(), std::vector<bool>{false}) << "its pointer left all the same";
}

TEST_F(ViewCameraPageTest, AHundredFramesShowTheBarsAndRebuildAndSetNothing) {
  // Every frame comes as the test steps the peer.
  usePeer({{"fps", 0}});
  auto page = openPage();
  page->resize(800, 800);
  CanvasModel& canvas = page->ffi()->canvasModel();
  fitCanvasToPage(canvas, *page);
  auto stored = settle(page->ffi()->bridge().sessionSetViewStyle(page->ffi()->sessionId(), u"adaptive"_s));
  ASSERT_TRUE(pumpUntil([&] { return stored->done && page->ffi()->ffiModel().pi().isSet(); }));
  page->show();
  const std::string session = page->sessionIdText().toStdString();
  int frames = 0;
  QObject::connect(&page->ffi()->imageModel(), &ImageModel::changed, [&] { ++frames; });
  ASSERT_EQ(mvtest_step_peer(session.c_str()), 1);
  ASSERT_TRUE(pumpUntil([&] { return frames > 0; }));
  clock.advance(std::chrono::milliseconds(0));
  auto styled = settle(canvas.updateViewStyle());
  ASSERT_TRUE(pumpUntil([&] { return styled->done; }));
  ASSERT_NEAR(canvas.scale(), 800.0 / 640, 1e-9);

  // 640 x 480 at 1.25 is 800 x 600: black bands of 100 above and below, the bars across.
  const QImage image = page->grab().toImage();
  EXPECT_EQ(image.pixelColor(400, 50), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(400, 750), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(100, 400), QColor(Qt::yellow));
  EXPECT_EQ(image.pixelColor(400, 400), QColor(Qt::cyan));
  EXPECT_EQ(image.pixelColor(700, 400), QColor(Qt::magenta));

  waitForToolbar(*page);
  CursorChangeCounter cursors(*page);
  enter(*page);
  enter(*page->pointerRegion());
  deliverReplies();
  const int rebuilds = page->imagePaint().rebuilds();
  for (int i = 0; i < 100; ++i) {
    const int before = frames;
    ASSERT_EQ(mvtest_step_peer(session.c_str()), 1);
    // Shown, and given back once copied: the peer's next frame can come.
    ASSERT_TRUE(pumpUntil([&] { return frames > before && !page->ffi()->imageModel().frameOnLoan(); }));
    page->repaint();
  }
  EXPECT_EQ(page->imagePaint().rebuilds(), rebuilds);
  EXPECT_EQ(cursors.changes, 0);
}

}  // namespace
}  // namespace marovane::ui::testing
