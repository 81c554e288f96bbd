#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QVariantMap>

#include "common/refresh_wrapper/refresh_wrapper.h"
#include "models/relative_mouse_model/relative_mouse_model.h"
#include "models/state_global/state_global.h"
#include "testing/session_test_support.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Json peerInfo(const char* platform, const char* version) {
  return {{"name", "peer_info"}, {"version", version}, {"platform", platform}, {"displays", "[]"}};
}

// A session of a supported peer in window 1 (frame 800 x 628 at (100, 100) around an 800 x 600
// view: a title area of 28), with a host that answers the native requests as the case says.
class RelativeMouseModelTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    windows->window(1).frame = QRectF(100, 100, 800, 628);
    startSession();
    post(peerInfo("Windows", "1.4.8"));
    view = std::make_unique<RefreshWrapper>(*context, new QWidget);
    view->resize(800, 600);
    context->hostMessenger().setMethodCallHandler(kHostChannelName, [this](MethodCall call) -> QCoro::Task<QVariant> {
      hostCalls.push_back(call.method);
      if (call.method == QLatin1String("enableNativeRelativeMouseMode")) co_return hostAnswer;
      co_return true;
    });
  }

  void TearDown() override {
    view.reset();
    SessionTest::TearDown();
  }

  InputModel& input() { return ffi->inputModel(); }
  RelativeMouseModel& model() { return input().relativeMouse(); }

  void enable() {
    input().updateImageWidgetSize(QSizeF(800, 600));
    ASSERT_TRUE(input().setRelativeMouseMode(true));
    ASSERT_TRUE(pumpUntil([&] { return input().relativeMouseMode(); }));
  }

  // The messages sent with session_send_mouse, oldest first.
  static std::vector<Json> mouseMessages() {
    std::vector<Json> messages;
    for (const Json& args : callsOf("session_send_mouse")) {
      messages.push_back(Json::parse(args["msg"].get<std::string>()));
    }
    return messages;
  }

  void hostSendsDelta(int dx, int dy) {
    auto delivered = settle(context->uiMessenger().invoke(
        kHostChannelName, MethodCall{QStringLiteral("onMouseDelta"), QVariantMap{{u"dx"_s, dx}, {u"dy"_s, dy}}}));
    ASSERT_TRUE(pumpUntil([&] { return delivered->done; }));
    deliverReplies();
  }

  bool toastShown(const QString& text) const {
    for (const QLabel* label : page->findChildren<QLabel*>()) {
      if (label->text().contains(text)) return true;
    }
    return false;
  }

  static QKeyEvent key(QEvent::Type type, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return QKeyEvent(type, Qt::Key_G, modifiers);
  }

  QVariant hostAnswer = true;
  std::vector<QString> hostCalls;
  std::unique_ptr<RefreshWrapper> view;
};

const Json kEnableMarker{{"relative_mouse_mode", "1"}, {"type", "move_relative"}, {"x", "0"}, {"y", "0"}};
const Json kDisableMarker{{"relative_mouse_mode", "0"}};

TEST_F(RelativeMouseModelTest, SupportNeedsAPeerOffLinuxFrom145) {
  const struct {
    const char* platform;
    const char* version;
    bool supported;
  } cases[] = {{"Linux", "1.4.8", false}, {"Windows", "", false}, {"Windows", "1.4.4", false},
               {"Windows", "1.4.5", true}, {"Mac OS", "1.5.0", true}};
  for (const auto& c : cases) {
    post(peerInfo(c.platform, c.version));
    EXPECT_EQ(input().isRelativeMouseModeSupported(), c.supported) << c.platform << " " << c.version;
  }
}

TEST_F(RelativeMouseModelTest, RefusalsLeaveTheModeOffAndSayWhy) {
  EXPECT_FALSE(input().setRelativeMouseMode(true));
  EXPECT_TRUE(toastShown(u"Relative mouse mode is not ready yet"_s));
  input().updateImageWidgetSize(QSizeF(800, 600));
  post(peerInfo("Linux", "1.4.8"));
  EXPECT_FALSE(input().setRelativeMouseMode(true));
  EXPECT_TRUE(toastShown(u"does not support relative mouse mode"_s));
  post(peerInfo("Windows", "1.4.8"));
  post({{"name", "permission"}, {"keyboard", "false"}});
  EXPECT_FALSE(input().setRelativeMouseMode(true));
  deliverReplies();
  EXPECT_FALSE(input().relativeMouseMode());
  EXPECT_TRUE(hostCalls.empty());
}

TEST_F(RelativeMouseModelTest, HeldNativeModeForwardsHostDeltasAndCommandGLeavesIt) {
  enable();
  EXPECT_EQ(hostCalls, std::vector<QString>{u"enableNativeRelativeMouseMode"_s});
  EXPECT_TRUE(model().holdsNativeMode());
  EXPECT_TRUE(toastShown(u"Press Cmd+G to leave relative mouse mode"_s));
  EXPECT_EQ(context->stateGlobal().relativeMouseModes().value(u"123"_s), true);

  hostSendsDelta(3, -1);
  // Pointer positions carry nothing while the host's deltas do.
  EXPECT_TRUE(model().handleRelativeMouseMove(QPointF(10, 10)));
  EXPECT_TRUE(model().handleRelativeMouseMove(QPointF(50, 10)));
  clock.advance(50ms);
  deliverReplies();
  EXPECT_EQ(mouseMessages(), (std::vector<Json>{kEnableMarker, {{"type", "move_relative"}, {"x", "3"}, {"y", "-1"}}}));

  // G alone goes to the peer; Command+G is swallowed down and up.
  EXPECT_FALSE(model().handleKeyEvent(key(QEvent::KeyPress), false, false, false));
  EXPECT_TRUE(model().handleKeyEvent(key(QEvent::KeyPress), false, true, false));
  EXPECT_TRUE(model().handleKeyEvent(key(QEvent::KeyRelease), false, true, false));
  EXPECT_FALSE(model().handleKeyEvent(key(QEvent::KeyRelease), false, true, false));
  deliverReplies();
  EXPECT_FALSE(input().relativeMouseMode());
  EXPECT_EQ(mouseMessages().back(), kDisableMarker);
  EXPECT_EQ(hostCalls.back(), u"disableNativeRelativeMouseMode"_s);
  EXPECT_EQ(context->stateGlobal().relativeMouseModes().value(u"123"_s), false);

  // A late delta reaches nobody.
  const std::size_t sent = mouseMessages().size();
  hostSendsDelta(5, 5);
  EXPECT_EQ(mouseMessages().size(), sent);
}

TEST_F(RelativeMouseModelTest, RawCommandGLeavesTheModeToo) {
  enable();
  EXPECT_TRUE(model().handleRawKeyEvent(key(QEvent::KeyPress, Qt::MetaModifier)));
  EXPECT_TRUE(model().handleRawKeyEvent(key(QEvent::KeyRelease)));
  EXPECT_FALSE(input().relativeMouseMode());
}

// Command+G held down through the view's key path, its repeats coming from Qt as releases and
// presses marked auto-repeated: the peer sees Command go down and up, whichever key is let go of
// first, and never the G key.
TEST_F(RelativeMouseModelTest, AHeldCommandGLeavesTheModeWithoutTheGKeyReachingThePeer) {
  auto meta = [](QEvent::Type type) { return QKeyEvent(type, Qt::Key_Meta, Qt::MetaModifier, 133, 0xffeb, 0); };
  auto g = [](QEvent::Type type, bool autoRepeat = false) {
    return QKeyEvent(type, Qt::Key_G, Qt::MetaModifier, 42, 0x67, 0, u"g"_s, autoRepeat);
  };
  for (const bool commandFirst : {false, true}) {
    SCOPED_TRACE(commandFirst ? "Command let go of first" : "G let go of first");
    enable();
    const std::size_t before = callsOf("session_handle_ui_key_event").size();
    input().handleKeyEvent(meta(QEvent::KeyPress));
    input().handleKeyEvent(g(QEvent::KeyPress));
    EXPECT_FALSE(input().relativeMouseMode());
    for (int repeat = 0; repeat < 2; ++repeat) {
      input().handleKeyEvent(g(QEvent::KeyRelease, true));
      input().handleKeyEvent(g(QEvent::KeyPress, true));
    }
    if (commandFirst) input().handleKeyEvent(meta(QEvent::KeyRelease));
    input().handleKeyEvent(g(QEvent::KeyRelease));
    if (!commandFirst) input().handleKeyEvent(meta(QEvent::KeyRelease));
    deliverReplies();
    std::vector<std::pair<int, bool>> keys;
    const std::vector<Json> calls = callsOf("session_handle_ui_key_event");
    for (std::size_t i = before; i < calls.size(); ++i)
      keys.emplace_back(calls[i]["usbHid"].get<int>(), calls[i]["downOrUp"].get<bool>());
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{0xE3, true}, {0xE3, false}}));
    EXPECT_FALSE(input().command);
  }
}

TEST_F(RelativeMouseModelTest, EmulatedLockBatchesWholeUnitsAndRecentresNearTheEdge) {
  hostAnswer = false;
  enable();
  EXPECT_FALSE(model().holdsNativeMode());
  model().updatePointerRegionTopLeftGlobal(QPointF(10, 40), QPointF(10, 12));

  // The first move engages the lock: the cursor goes to the image's centre on the screen, and
  // the jump it causes is not sent.
  EXPECT_TRUE(model().handleRelativeMouseMove(QPointF(400, 300)));
  EXPECT_EQ(callsOf("main_set_cursor_position"), (std::vector<Json>{{{"x", 500}, {"y", 456}}}));
  EXPECT_TRUE(model().handleRelativeMouseMove(QPointF(400.6, 300.6)));
  EXPECT_TRUE(model().handleRelativeMouseMove(QPointF(401.2, 301.2)));
  EXPECT_EQ(mouseMessages(), std::vector<Json>{kEnableMarker});
  clock.advance(16ms);
  deliverReplies();
  EXPECT_EQ(mouseMessages().back(), (Json{{"type", "move_relative"}, {"x", "1"}, {"y", "1"}}));

  // A jump far past the edge goes out clamped, then the cursor is recentred.
  EXPECT_TRUE(model().handleRelativeMouseMove(QPointF(25401.2, 301.2)));
  clock.advance(16ms);
  deliverReplies();
  EXPECT_EQ(mouseMessages().back(), (Json{{"type", "move_relative"}, {"x", "10000"}, {"y", "0"}}));
  EXPECT_EQ(callsOf("main_set_cursor_position").size(), 2u);
  // The warp's own jump is skipped; the rest of the clamp goes out with the next movement.
  EXPECT_TRUE(model().handleRelativeMouseMove(QPointF(400, 300)));
  EXPECT_TRUE(model().handleRelativeMouseMove(QPointF(401, 300)));
  clock.advance(16ms);
  deliverReplies();
  EXPECT_EQ(mouseMessages().back(), (Json{{"type", "move_relative"}, {"x", "10000"}, {"y", "0"}}));
  EXPECT_EQ(mouseMessages().size(), 4u);
}

TEST_F(RelativeMouseModelTest, ButtonsGoByNameAndOnlyForDownAndUp) {
  hostAnswer = false;
  enable();
  auto press = [&](const char* type, Json bits) {
    auto sent = settle(model().sendRelativeMouseButton(Json{{"type", type}, {"buttons", bits}}));
    EXPECT_TRUE(pumpUntil([&] { return sent->done; }));
  };
  press("mousedown", 2);
  press("mouseup", 2);
  press("mousemove", 1);
  press("mousedown", 3);
  press("mousedown", "left");
  std::vector<Json> messages = mouseMessages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1], (Json{{"type", "down"}, {"buttons", "right"}}));
  EXPECT_EQ(messages[2], (Json{{"type", "up"}, {"buttons", "right"}}));
}

// A button pressed in relative mode whose release never reaches the image goes up as well, once.
TEST_F(RelativeMouseModelTest, AButtonPressedInTheModeIsLetGoOfWhenItsReleaseIsLost) {
  hostAnswer = false;
  enable();
  PointerEvent down;
  down.kind = PointerEventKind::down;
  down.buttons = pointer_buttons::right;
  input().onPointDownImage(down);
  deliverReplies();
  const std::size_t before = mouseMessages().size();
  input().releasePressedButtons();
  input().releasePressedButtons();
  deliverReplies();
  const std::vector<Json> messages = mouseMessages();
  ASSERT_EQ(messages.size(), before + 1);
  EXPECT_EQ(messages.back(), Json::parse(R"({"buttons":"right","type":"up","x":"0","y":"0"})"));
}

TEST_F(RelativeMouseModelTest, ThreeFailedWarpsTurnTheModeOff) {
  hostAnswer = false;
  enable();
  for (int i = 0; i < 3; ++i) queueAnswer("main_set_cursor_position", false);
  bool cancelled = false;
  input().setPointerLockCenterCancel([&] { cancelled = true; });
  model().onEnterOrLeaveImage(true);
  EXPECT_EQ(callsOf("main_set_cursor_position").size(), 1u);
  clock.advance(100ms);
  EXPECT_EQ(callsOf("main_set_cursor_position").size(), 2u);
  EXPECT_TRUE(input().relativeMouseMode());
  clock.advance(100ms);
  deliverReplies();
  EXPECT_EQ(callsOf("main_set_cursor_position").size(), 3u);
  EXPECT_FALSE(input().relativeMouseMode());
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(toastShown(u"The pointer could not be locked"_s));
  EXPECT_EQ(mouseMessages().back(), kDisableMarker);
}

TEST_F(RelativeMouseModelTest, ToggleTwiceWithin150MsChangesOnce) {
  input().updateImageWidgetSize(QSizeF(800, 600));
  input().toggleRelativeMouseMode();
  ASSERT_TRUE(pumpUntil([&] { return input().relativeMouseMode(); }));
  input().toggleRelativeMouseMode();
  EXPECT_TRUE(input().relativeMouseMode());
  clock.advance(150ms);
  input().toggleRelativeMouseMode();
  EXPECT_FALSE(input().relativeMouseMode());
}

TEST_F(RelativeMouseModelTest, CoreExitReleasesTheModifiersBeforeTheMarker) {
  enable();
  post({{"name", "exit_relative_mouse_mode"}});
  deliverReplies();
  EXPECT_FALSE(input().relativeMouseMode());
  std::vector<std::string> order;
  for (const Json& call : journal()) {
    if (call["op"] == "session_input_key") {
      EXPECT_FALSE(call["args"]["down"].get<bool>());
      order.push_back(call["args"]["name"].get<std::string>());
    } else if (call["op"] == "session_send_mouse" && Json::parse(call["args"]["msg"].get<std::string>()) == kDisableMarker) {
      order.push_back("marker");
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Control_L", "Control_R", "Alt_L", "Alt_R", "Shift_L", "Shift_R", "Meta_L",
                                             "Meta_R", "marker"}));
}

TEST_F(RelativeMouseModelTest, ClosingTheSessionLeavesTheModeAndTheWindowMap) {
  enable();
  auto closed = settle(ffi->close());
  ASSERT_TRUE(pumpUntil([&] { return closed->done; }));
  EXPECT_FALSE(input().relativeMouseMode());
  EXPECT_FALSE(context->stateGlobal().relativeMouseModes().contains(u"123"_s));
  EXPECT_EQ(hostCalls.back(), u"disableNativeRelativeMouseMode"_s);
}

TEST_F(RelativeMouseModelTest, WindowFocusWithoutTheHostRecomputesTheLockCentre) {
  hostAnswer = false;
  enable();
  input().onWindowBlur();
  EXPECT_FALSE(input().pointerInsideImage());
  windows->window(1).frame = QRectF(200, 100, 800, 628);
  input().onWindowFocus();
  EXPECT_TRUE(input().relativeMouseMode());
  EXPECT_EQ(model().lockCenter(), QPointF(600, 414));
  // Without a view the centre cannot be known: the mode goes off.
  view.reset();
  input().updatePointerLockCenter();
  EXPECT_FALSE(input().relativeMouseMode());
}

}  // namespace
}  // namespace marovane::ui::testing
