// The raw input regions over the stand-in core: keys never travel past the key scope, the
// pointer region's cursor, and the touch handlers that drive the remote mouse.

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "desktop/widgets/raw_input_regions/raw_key_focus_scope.h"
#include "desktop/widgets/raw_input_regions/raw_pointer_mouse_region.h"
#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"
#include "models/canvas_model/canvas_model.h"
#include "models/session_model/ffi.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

// Records the keys that reach it.
class KeyRecorder : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    ++keys;
    QWidget::keyPressEvent(event);
  }
};

class RawInputRegionsTest : public SessionTest {
 protected:
  void startWithPeer(const std::string& platform) {
    startSession();
    showUnscaledDisplay(QSizeF(800, 600), platform);
    seen_ = callsOf("session_send_mouse").size();
  }
  std::vector<Json> mouseMessages() {
    deliverReplies();
    std::vector<Json> messages;
    const std::vector<Json> calls = callsOf("session_send_mouse");
    for (std::size_t i = seen_; i < calls.size(); ++i) messages.push_back(Json::parse(calls[i]["msg"].get<std::string>()));
    seen_ = calls.size();
    return messages;
  }
  static GestureDetails touchAt(QPointF local, QPointF delta = {}) {
    return GestureDetails{PointerDeviceKind::touch, local, local, delta, 1.0};
  }
  std::size_t seen_ = 0;
};

TEST_F(RawInputRegionsTest, KeysStopAtTheScopeEvenWhenTheModelIgnoresThem) {
  startWithPeer("Windows");
  ffi->ffiModel().setViewOnly(u"123"_s, true);
  KeyRecorder node;
  new RawKeyFocusScope(&node, ffi);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  EXPECT_TRUE(QCoreApplication::sendEvent(&node, &key));
  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::sendEvent(&node, &shortcut);
  EXPECT_EQ(node.keys, 0);
  EXPECT_TRUE(shortcut.isAccepted()) << "claimed before any window shortcut";
}

TEST_F(RawInputRegionsTest, APointerRegionImposesNoCursorInAViewOnlySession) {
  startWithPeer("Windows");
  QWidget image;
  auto& region = *new RawPointerMouseRegion(ffi, {}, &image);
  EXPECT_FALSE(region.testAttribute(Qt::WA_SetCursor)) << "no cursor given: the views around choose";
  region.setRegionCursor(QCursor(Qt::CrossCursor));
  EXPECT_TRUE(region.testAttribute(Qt::WA_SetCursor));
  ffi->ffiModel().setViewOnly(u"123"_s, true);
  EXPECT_FALSE(region.testAttribute(Qt::WA_SetCursor));
}

TEST_F(RawInputRegionsTest, TouchHandlersLeaveMiceAloneAndDriveTheRemoteMouseFromTouches) {
  startWithPeer("Windows");
  RawTouchGestureDetectorRegion region(ffi, false);
  RawTouchGestureDetectorRegionState& state = region.state();
  const auto recognizers = state.makeGestures();
  ASSERT_EQ(recognizers.size(), 6u);
  region.rebuild();
  EXPECT_EQ(state.makeGestures(), recognizers) << "made once, handlers installed again";

  GestureDetails mouse = touchAt(QPointF(100, 100));
  mouse.kind = PointerDeviceKind::mouse;
  state.recognizer(u"double tap"_s)->fire(u"onDoubleTapDown"_s, mouse);
  EXPECT_FALSE(state.lastTapDownPosition.has_value()) << "a mouse is left to the pointer region";

  state.recognizer(u"double tap"_s)->fire(u"onDoubleTapDown"_s, touchAt(QPointF(100, 100)));
  EXPECT_EQ(state.lastTapDownPosition, QPointF(100, 100));
  EXPECT_EQ(mouseMessages(), std::vector<Json>{Json::parse(R"({"x":"100","y":"100"})")});

  // A second finger outside the display: no right click; inside: one.
  auto& twoFinger = *state.recognizer(u"DoubleFinerTapGestureRecognizer"_s);
  twoFinger.fire(u"onDoubleFinerTapDown"_s, touchAt(QPointF(1900, 100)));
  twoFinger.fire(u"onDoubleFinerTap"_s, touchAt(QPointF(1900, 100)));
  EXPECT_TRUE(mouseMessages().empty());
  twoFinger.fire(u"onDoubleFinerTapDown"_s, touchAt(QPointF(50, 50)));
  twoFinger.fire(u"onDoubleFinerTap"_s, touchAt(QPointF(50, 50)));
  EXPECT_EQ(mouseMessages(), (std::vector<Json>{Json::parse(R"({"type":"down","buttons":"right"})"),
                                                Json::parse(R"({"type":"up","buttons":"right"})")}));

  // Three fingers: a wheel step once more than 4 px gathered in one direction.
  auto& custom = *state.recognizer(u"CustomTouchGestureRecognizer"_s);
  for (double dy : {3.0, 3.0, 2.0, 2.0}) custom.fire(u"onThreeFingerVerticalDragUpdate"_s, touchAt({}, {0, dy}));
  const std::vector<Json> wheel = mouseMessages();
  ASSERT_EQ(wheel.size(), 1u) << "0.75 + 0.75 steps; 0.5 + 0.5 is exactly 1 and waits";
  EXPECT_EQ(wheel[0]["y"], "1");
  EXPECT_EQ(state.threeFingerScrollAccumulator, 1.0);
}

TEST_F(RawInputRegionsTest, AnAndroidPeerHoldsTheLeftButtonFromALongPressAndHasNoThreeFingerScroll) {
  startWithPeer("Android");
  RawTouchGestureDetectorRegion region(ffi, false);
  RawTouchGestureDetectorRegionState& state = region.state();
  EXPECT_FALSE(state.recognizer(u"CustomTouchGestureRecognizer"_s)->has(u"onThreeFingerVerticalDragUpdate"_s));
  clock.advance(std::chrono::milliseconds(5));
  state.recognizer(u"long press"_s)->fire(u"onLongPressDown"_s, touchAt(QPointF(200, 150)));
  EXPECT_EQ(state.longPressTimeMs, clock.now());
  EXPECT_EQ(mouseMessages(), (std::vector<Json>{Json::parse(R"({"x":"200","y":"150"})"),
                                                Json::parse(R"({"type":"down","buttons":"left"})")}));
}

}  // namespace
}  // namespace marovane::ui::testing
