// The remote page's life over the stand-in core: its steps after the first frame and after the
// next frame, the window events it follows, the Wayland keyboard mode, what a frame costs the
// widgets, and the toolbar state it hands the toolbar.

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QScrollBar>

#include "common/refresh_wrapper/refresh_wrapper.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/remote_page/image_paint.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_test_controls.h"
#include "models/canvas_model/canvas_window.h"
#include "models/peer_info/peer_info.h"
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

class RemotePageLifecycleTest : public SessionTest {
 protected:
  std::unique_ptr<RemotePage> openPage() {
    auto page = std::make_unique<RemotePage>(*context, QJsonObject{{u"id"_s, u"123"_s}}, QUuid::createUuid());
    page->resize(640, 360);
    return page;
  }
  static void post(RemotePage& page, const Json& event) {
    mvtest_post_session_event(page.sessionIdText().toUtf8().constData(), event.dump().c_str());
    deliverReplies();
  }
  static std::size_t count(const std::string& operation) { return callsOf(operation).size(); }
  static std::vector<std::string> toggleReads() {
    std::vector<std::string> names;
    for (const Json& call : callsOf("session_get_toggle_option_sync")) names.push_back(call["arg"].get<std::string>());
    return names;
  }
};

TEST_F(RemotePageLifecycleTest, AfterTheFirstFrameTheCursorTogglesSelectionAndRecordingAreRead) {
  // The peer's first frame comes as the test steps it.
  usePeer({{"toggles", {{"show-remote-cursor", true}, {"zoom-cursor", true}}}, {"fps", 0}});
  std::vector<QString> selected;
  DesktopTabController tabs(DesktopTabType::remoteScreen);
  context->services().track(&tabs);
  tabs.onSelected = [&](const QString& key) { selected.push_back(key); };
  auto page = openPage();
  // Nothing of the deferred steps runs before the next frame.
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(count("session_get_is_recording"), 0u);
  ASSERT_TRUE(pumpUntil([&] { return !selected.empty(); }));
  EXPECT_EQ(selected, std::vector<QString>{u"123"_s});
  const std::vector<std::string> reads = toggleReads();
  EXPECT_NE(std::find(reads.begin(), reads.end(), "show-remote-cursor"), reads.end());
  EXPECT_NE(std::find(reads.begin(), reads.end(), "zoom-cursor"), reads.end());

  ASSERT_TRUE(pumpUntil([&] { return page->ffi()->ffiModel().pi().isSet(); }));
  ASSERT_EQ(mvtest_step_peer(page->sessionIdText().toUtf8().constData()), 1);
  ASSERT_TRUE(pumpUntil([] { return count("session_get_is_recording") > 0; }));
}

TEST_F(RemotePageLifecycleTest, ConnectingShowsAfterTheNextFrameOnlyWhileNoFrameHasCome) {
  // The peer stays silent: nothing dismisses what the page shows.
  for (bool frameCame : {false, true}) {
    SCOPED_TRACE(frameCame);
    auto page = openPage();
    OverlayDialogManager& dialogs = page->ffi()->dialogManager();
    EXPECT_TRUE(dialogs.tags().isEmpty());
    if (frameCame) page->ffi()->ffiModel().waitForFirstImage.set(false);
    deliverReplies();
    EXPECT_EQ(dialogs.tags().size(), frameCame ? 0 : 1);
  }
}

TEST_F(RemotePageLifecycleTest, OneCentreUpdate100MsAfterTheLastOfTenResizesOnlyInRelativeMode) {
  context->hostMessenger().setMethodCallHandler(kHostChannelName, [](MethodCall) -> QCoro::Task<QVariant> { co_return true; });
  RefreshWrapper view(*context, new QWidget);
  view.resize(800, 600);
  auto page = openPage();
  page->show();
  post(*page, {{"name", "peer_info"}, {"version", "1.4.8"}, {"platform", "Windows"}, {"displays", "[]"}});
  InputModel& input = page->ffi()->inputModel();
  input.updateImageWidgetSize(QSizeF(640, 360));
  for (bool relative : {false, true}) {
    SCOPED_TRACE(relative);
    ASSERT_TRUE(input.setRelativeMouseMode(relative));
    ASSERT_TRUE(pumpUntil([&] { return input.relativeMouseMode() == relative; }));
    for (int i = 0; i < 10; ++i) {
      windows->raise(1, WindowEvent::resized);
      clock.advance(std::chrono::milliseconds(20));
    }
    // The last resize was 20 ms ago.
    clock.advance(std::chrono::milliseconds(79));
    EXPECT_EQ(input.relativeMouse().lockCenter(), std::nullopt);
    clock.advance(std::chrono::milliseconds(1));
    if (!relative) {
      // A timer started with the mode off would fire once the mode is on.
      EXPECT_EQ(input.relativeMouse().lockCenter(), std::nullopt);
    } else {
      EXPECT_EQ(input.relativeMouse().lockCenter(), QPointF(500, 400));
    }
  }
}

TEST_F(RemotePageLifecycleTest, TheWindowsEventsReachTheGrabAndTheWindowsState) {
  struct Case {
    const char* name;
    WindowEvent event;
    bool cursorOverImage;
    bool reentryRequired;  // the grab waits for the pointer to enter again
    bool blurred;
    bool focused;
    bool fullscreen;
  };
  const Case cases[] = {
      {"blur keeps the pointer over the image", WindowEvent::blur, true, true, true, false, false},
      {"minimise takes it away", WindowEvent::minimize, false, false, true, false, false},
      {"focus", WindowEvent::focus, true, false, false, true, false},
      {"full screen is recorded", WindowEvent::enterFullScreen, true, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = openPage();
    context->stateGlobal().setFocused(true);
    context->stateGlobal().setFullscreen(false, false);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(page.get(), &enter);
    ASSERT_TRUE(page->keyboardGrab().cursorOverImage());
    windows->raise(1, c.event);
    EXPECT_EQ(page->keyboardGrab().cursorOverImage(), c.cursorOverImage);
    EXPECT_EQ(page->keyboardGrab().keyboardGrabSuspended(), c.reentryRequired);
    EXPECT_EQ(page->keyboardGrab().windowBlurred(), c.blurred);
    EXPECT_EQ(context->stateGlobal().isFocused(), c.focused);
    EXPECT_EQ(context->stateGlobal().isFullscreen(), c.fullscreen);
  }
  // A page that went no longer listens to its window.
  const std::size_t listeners = windows->listenerCount();
  {
    auto page = openPage();
    EXPECT_EQ(windows->listenerCount(), listeners + 1);
  }
  EXPECT_EQ(windows->listenerCount(), listeners);
}

TEST_F(RemotePageLifecycleTest, AWaylandPeerEndsInTheMapKeyboardMode) {
  struct Case {
    const char* name;
    const char* platform;
    bool wayland;
    bool normalized;
  };
  const Case cases[] = {{"wayland", "Linux", true, true},
                        {"linux without wayland", "Linux", false, false},
                        {"windows", "Windows", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = openPage();
    const Json additions{{"is_wayland", c.wayland}};
    post(*page, {{"name", "peer_info"},
                 {"version", "1.4.8"},
                 {"platform", c.platform},
                 {"displays", "[]"},
                 {"platform_additions", additions.dump()}});
    ASSERT_TRUE(pumpUntil([&] { return page->ffi()->ffiModel().pi().isSet(); }));
    // Only a Linux peer on Wayland is moved to the map mode by the page.
    if (c.normalized) {
      ASSERT_TRUE(pumpUntil([&] { return page->waylandKeyboardModeNormalized(); }));
      auto mode = settle(page->ffi()->bridge().sessionGetKeyboardMode(page->ffi()->sessionId()));
      ASSERT_TRUE(pumpUntil([&] { return mode->done; }));
      EXPECT_EQ(mode->value.value_or(std::nullopt), std::optional<QString>(u"map"_s));
    }
    deliverReplies();
    EXPECT_EQ(page->waylandKeyboardModeNormalized(), c.normalized);
  }
}

TEST_F(RemotePageLifecycleTest, AHundredFramesRebuildNothingSetTheCursorNoMoreAndShareOneImage) {
  // Every frame comes as the test steps the peer.
  usePeer({{"fps", 0}});
  auto page = openPage();
  page->resize(1200, 600);
  CanvasModel& canvas = page->ffi()->canvasModel();
  fitCanvasToPage(canvas, *page);
  page->show();
  ASSERT_TRUE(pumpUntil([&] { return page->ffi()->ffiModel().pi().isSet(); }));
  const std::string session = page->sessionIdText().toStdString();
  int frames = 0;
  QObject::connect(&page->ffi()->imageModel(), &ImageModel::changed, [&] { ++frames; });
  ASSERT_EQ(mvtest_step_peer(session.c_str()), 1);
  ASSERT_TRUE(pumpUntil([&] { return frames > 0; }));
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  QCoreApplication::sendEvent(page.get(), &enter);
  deliverReplies();
  const int rebuilds = page->imagePaint().rebuilds();
  const int cursorSets = page->nativeCursorSets();
  EXPECT_EQ(rebuilds, 1);
  const uchar* pixels = page->ffi()->imageModel().image()->constBits();
  const QImage first = page->ffi()->imageModel().image()->copy();
  for (int i = 0; i < 100; ++i) {
    const int before = frames;
    ASSERT_EQ(mvtest_step_peer(session.c_str()), 1);
    // Shown, and given back once copied: the peer's next frame can come.
    ASSERT_TRUE(pumpUntil([&] { return frames > before && !page->ffi()->imageModel().frameOnLoan(); }));
    page->repaint();
  }
  EXPECT_EQ(page->imagePaint().rebuilds(), rebuilds);
  EXPECT_EQ(page->nativeCursorSets(), cursorSets);
  // Every frame went into the one image, which shows the last (its mark has moved on).
  const QImage& image = *page->ffi()->imageModel().image();
  EXPECT_EQ(image.constBits(), pixels);
  EXPECT_NE(image, first);
}

TEST_F(RemotePageLifecycleTest, TheScrollBarsOfAnOverflowingImageRefuseTheUserWhileThePointerIsOverIt) {
  usePeer(Json::object());
  auto page = openPage();
  page->resize(400, 300);
  page->show();
  ASSERT_TRUE(pumpUntil([&] { return page->ffi()->ffiModel().pi().isSet(); }));
  CanvasModel& canvas = page->ffi()->canvasModel();
  auto styled = settle(page->ffi()->bridge().sessionSetScrollStyle(page->ffi()->sessionId(), u"scrollbar"_s));
  ASSERT_TRUE(pumpUntil([&] { return styled->done; }));
  auto scrolled = settle(canvas.updateScrollStyle());
  ASSERT_TRUE(pumpUntil([&] { return scrolled->done; }));
  auto viewed = settle(canvas.updateViewStyle());
  ASSERT_TRUE(pumpUntil([&] { return viewed->done; }));
  page->imagePaint().sync();
  ASSERT_TRUE(page->imagePaint().layout().cross.has_value()) << canvas.x() << "," << canvas.y();
  QScrollBar* vertical = page->imagePaint().verticalBar();
  ASSERT_TRUE(vertical->isVisible());
  EXPECT_EQ(vertical->width(), 12);
  EXPECT_TRUE(canvas.vertical.isAttached());

  auto wheel = [&] {
    QWheelEvent event(QPointF(5, 5), vertical->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vertical, &event);
  };
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  QCoreApplication::sendEvent(page.get(), &enter);
  ASSERT_TRUE(page->keyboardGrab().cursorOverImage());
  wheel();
  EXPECT_EQ(vertical->value(), 0);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(page.get(), &leave);
  wheel();
  EXPECT_GT(vertical->value(), 0);
  // The canvas still moves the bars itself.
  canvas.pushScrollPositionToUI(0, 5);
  EXPECT_EQ(vertical->value(), 5);
}

TEST_F(RemotePageLifecycleTest, ALinuxPeersCursorScaleFollowsTheDisplayUnderThePointer) {
  startSession();
  SessionTest::post({{"name", "peer_info"},
        {"version", "1.4.8"},
        {"platform", "Linux"},
        {"current_display", "0"},
        {"displays", R"([{"x":0,"y":0,"width":1920,"height":1080,"scaled_width":960},
                         {"x":1920,"y":0,"width":1920,"height":1080,"scaled_width":1920}])"}});
  ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().isSet(); }));
  ffi->ffiModel().pi().currentDisplay = -1;
  auto shown = settle(ffi->ffiModel().updateCurDisplay(ffi->sessionId()));
  ASSERT_TRUE(pumpUntil([&] { return shown->done; }));
  ffi->canvasModel().update(0, 0, 0.5);
  QWidget view;
  view.resize(1920, 540);
  ImagePaint paint(*context, ffi, view, {}, [] { return true; });
  // Unzoomed: 1 over the display's scale over the pixel ratio (1 here).
  struct Step {
    QPointF at;
    bool changed;
    double cursorScale;
  };
  for (const Step& step : {Step{QPointF(100, 100), true, 0.5}, Step{QPointF(200, 100), false, 0.5},
                           Step{QPointF(1200, 100), true, 1.0}, Step{QPointF(5000, 100), false, 1.0}}) {
    EXPECT_EQ(paint.trackCursorDisplay(step.at), step.changed) << step.at.x();
    EXPECT_DOUBLE_EQ(paint.desktopCursorScale(), step.cursorScale) << step.at.x();
  }
}

TEST_F(RemotePageLifecycleTest, ToolbarStateDecodesItsPinAndReadsTheToggleOptionsOnce) {
  bridge::MarovaneImpl& impl = context->platformFFI().ffiBind();
  struct Case {
    const char* stored;
    bool pin;
  };
  for (const Case& c : {Case{"", false}, Case{"x", false}, Case{R"({"pin":"yes"})", false}, Case{"null", false},
                        Case{R"({"pin":true})", true}, Case{R"({})", false}}) {
    auto stored = settle(impl.setLocalUiOption(u"remoteMenubarState"_s, QString::fromUtf8(c.stored)));
    ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
    EXPECT_EQ(ToolbarState(impl).pin(), c.pin) << c.stored;
  }

  usePeer({{"toggles", {{"hide-toolbar", true}}}});
  startSession();
  ToolbarState state(impl);
  const std::size_t reads = count("session_get_toggle_option");
  auto first = settle(state.init(ffi->sessionId()));
  auto second = settle(state.init(ffi->sessionId()));
  ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
  EXPECT_EQ(count("session_get_toggle_option") - reads, 2u);
  EXPECT_TRUE(state.initialized());
  EXPECT_TRUE(state.hide());
  EXPECT_FALSE(state.collapse());
  // The shown state flips before the core has stored the toggle.
  auto hidden = settle(state.switchHide(ffi->sessionId()));
  EXPECT_FALSE(state.hide());
  auto collapsed = settle(state.switchCollapse(ffi->sessionId()));
  EXPECT_TRUE(state.collapse());
  ASSERT_TRUE(pumpUntil([&] { return hidden->done && collapsed->done; }));
  deliverReplies();
  const std::vector<Json> toggled = callsOf("session_toggle_option");
  ASSERT_EQ(toggled.size(), 2u);
  EXPECT_EQ(toggled[0]["value"], "hide-toolbar");
  EXPECT_EQ(toggled[1]["value"], "collapse_toolbar");
}

TEST_F(RemotePageLifecycleTest, ExpandingTheToolbarLeavesTheSessionsCollapseToggleAsShown) {
  bridge::MarovaneImpl& impl = context->platformFFI().ffiBind();
  struct Case {
    const char* name;
    bool stored;
    bool autoCollapse;
    int userSwitches;
    std::size_t toggles;  // of "collapse_toolbar" in the session
  };
  const Case cases[] = {
      {"expanded after an auto-collapse: the stored expanded state stays", false, true, 1, 0},
      {"collapsed by the user", false, false, 1, 1},
      {"collapsed and expanded again by the user", false, false, 2, 2},
      {"expanded from a stored collapse", true, false, 1, 1},
      {"auto-collapsed, expanded, collapsed by the user", false, true, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    usePeer({{"toggles", {{"collapse_toolbar", c.stored}}}});
    startSession();
    ToolbarState state(impl);
    auto read = settle(state.init(ffi->sessionId()));
    ASSERT_TRUE(pumpUntil([&] { return read->done; }));
    if (c.autoCollapse) state.setCollapse(true);
    const std::size_t before = callsOf("session_toggle_option").size();
    for (int i = 0; i < c.userSwitches; ++i) settle(state.switchCollapse(ffi->sessionId()));
    deliverReplies();
    std::size_t toggles = 0;
    const std::vector<Json> calls = callsOf("session_toggle_option");
    for (std::size_t i = before; i < calls.size(); ++i) toggles += calls[i]["value"] == "collapse_toolbar";
    EXPECT_EQ(toggles, c.toggles);
    auto stored = settle(impl.sessionGetToggleOption(ffi->sessionId(), u"collapse_toolbar"_s));
    ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
    EXPECT_EQ(stored->value->value_or(false), state.collapse()) << "the next session opens it as shown";
  }
}

}  // namespace
}  // namespace marovane::ui::testing
