// The pointer handlers over the stand-in core: the event maps, the move ahead of the first press,
// the peer's own mouse holding local input back, the view-only and permission guards.

#include <gtest/gtest.h>

#include "input_test_support.h"

namespace marovane::ui::testing {
namespace {

using bridge::runLogged;

class PointerInputTest : public InputTest {};

TEST_F(PointerInputTest, AFirstPressSendsAMoveAheadAndChangingBitsAreDownsAndUps) {
  usePeer({{"flow", "none"}});
  startWithPeer("Windows");
  using K = PointerEventKind;
  input().onPointDownImage(mouse(K::down, at(100, 50), 1));
  input().onPointMoveImage(mouse(K::move, at(101, 50), 3));
  input().onPointMoveImage(mouse(K::move, at(102, 50), 1));
  input().onPointUpImage(mouse(K::up, at(102, 50), 0));
  input().onPointDownImage(mouse(K::down, at(102, 50), 3));
  EXPECT_EQ(sent("session_send_mouse"), (std::vector<Json>{
                                            Json::parse(R"({"buttons":"","type":"","x":"100","y":"50"})"),
                                            Json::parse(R"({"buttons":"left","type":"down","x":"0","y":"0"})"),
                                            Json::parse(R"({"buttons":"right","type":"down","x":"0","y":"0"})"),
                                            Json::parse(R"({"buttons":"right","type":"up","x":"0","y":"0"})"),
                                            Json::parse(R"({"buttons":"left","type":"up","x":"0","y":"0"})"),
                                            Json::parse(R"({"buttons":"","type":"down","x":"0","y":"0"})"),
                                        }));
}

// A button pressed on the image and released off the peer's display still goes up there: every
// button, not only the left one; a move off the display is not sent.
TEST_F(PointerInputTest, EachButtonReleasedOffTheDisplayGoesUpOnThePeer) {
  usePeer({{"flow", "none"}});
  startWithPeer("Windows");
  using K = PointerEventKind;
  namespace B = pointer_buttons;
  const std::pair<int, const char*> buttons[] = {
      {B::left, "left"}, {B::right, "right"}, {B::wheel, "wheel"}, {B::back, "back"}, {B::forward, "forward"}};
  for (const auto& [bit, name] : buttons) {
    SCOPED_TRACE(name);
    input().onPointHoverImage(mouse(K::hover, at(1800, 500)));
    sent("session_send_mouse");
    input().onPointDownImage(mouse(K::down, at(1800, 500), bit));
    input().onPointMoveImage(mouse(K::move, at(1950, 500), bit));
    input().onPointUpImage(mouse(K::up, at(1950, 500), 0));
    EXPECT_EQ(sent("session_send_mouse"),
              (std::vector<Json>{Json{{"buttons", name}, {"type", "down"}, {"x", "0"}, {"y", "0"}},
                                 Json{{"buttons", name}, {"type", "up"}, {"x", "0"}, {"y", "0"}}}));
  }
}

// A release that never reaches the image (the window lost the focus, the page went): each button
// down on the peer goes up once, with the held modifiers; nothing is left to release after.
TEST_F(PointerInputTest, LettingGoOfThePressedButtonsSendsEachUpOnce) {
  usePeer({{"flow", "none"}});
  startWithPeer("Windows");
  using K = PointerEventKind;
  input().onPointHoverImage(mouse(K::hover, at(300, 300)));
  input().onPointDownImage(mouse(K::down, at(300, 300), pointer_buttons::right));
  input().onPointMoveImage(mouse(K::move, at(310, 300), pointer_buttons::right | pointer_buttons::back));
  sent("session_send_mouse");
  input().shift = true;
  input().releasePressedButtons();
  input().releasePressedButtons();
  EXPECT_EQ(sent("session_send_mouse"), (std::vector<Json>{Json::parse(R"({"buttons":"right","type":"up","x":"0","y":"0","shift":"true"})"),
                                                           Json::parse(R"({"buttons":"back","type":"up","x":"0","y":"0","shift":"true"})")}));
  // The buttons still held when the pointer comes back go down afresh.
  input().onPointMoveImage(mouse(K::move, at(320, 300), pointer_buttons::right));
  EXPECT_EQ(sent("session_send_mouse"), std::vector<Json>{Json::parse(R"({"buttons":"right","type":"down","x":"0","y":"0","shift":"true"})")});
}

TEST_F(PointerInputTest, ModifiersFollowTheMessageAndTheWheelCarriesNone) {
  usePeer({{"flow", "none"}});
  startWithPeer("Windows");
  input().shift = true;
  input().ctrl = true;
  input().onPointHoverImage(mouse(PointerEventKind::hover, at(10, 20)));
  PointerEvent wheel = mouse(PointerEventKind::scroll, at(10, 20));
  wheel.scrollDelta = QPointF(0, 120);
  input().onPointerSignalImage(wheel);
  const std::vector<Json> messages = sent("session_send_mouse");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].dump(), R"({"buttons":"","type":"","x":"10","y":"20","ctrl":"true","shift":"true"})");
  EXPECT_EQ(messages[1].dump(), R"({"type":"wheel","x":"0","y":"-1"})");
}

TEST_F(PointerInputTest, ThePeersOwnMouseHoldsLocalMovesBackThenAJiggleIsNotEnough) {
  usePeer({{"flow", "none"}});
  startWithPeer("Windows");
  using K = PointerEventKind;
  input().onPointHoverImage(mouse(K::hover, at(300, 300)));
  input().onPointDownImage(mouse(K::down, at(300, 300), 1));
  sent("session_send_mouse");
  // The peer's first two seconds of cursor positions only move the cursor.
  post({{"name", "cursor_position"}, {"x", "4"}, {"y", "4"}});
  clock.advance(std::chrono::milliseconds(2000));
  post({{"name", "cursor_position"}, {"x", "5"}, {"y", "5"}});
  ASSERT_TRUE(ffi->cursorModel().isPeerControlProtected());

  input().onPointMoveImage(mouse(K::move, at(400, 400), 1));
  EXPECT_TRUE(sent("session_send_mouse").empty()) << "refused within 1000 ms of the peer's move";
  // A left release whose down went out before still goes out.
  input().onPointUpImage(mouse(K::up, at(400, 400), 0));
  EXPECT_EQ(sent("session_send_mouse"), std::vector<Json>{Json::parse(R"({"buttons":"left","type":"up","x":"0","y":"0"})")});

  clock.advance(std::chrono::milliseconds(999));
  input().onPointHoverImage(mouse(K::hover, at(410, 400)));
  EXPECT_TRUE(sent("session_send_mouse").empty());
  clock.advance(std::chrono::milliseconds(1));
  input().onPointHoverImage(mouse(K::hover, at(422, 388)));  // 12 px: a jiggle
  EXPECT_TRUE(sent("session_send_mouse").empty());
  input().onPointHoverImage(mouse(K::hover, at(435, 388)));  // 13 px: control comes back
  input().onPointHoverImage(mouse(K::hover, at(436, 388)));
  EXPECT_EQ(sent("session_send_mouse").size(), 2u);
  EXPECT_TRUE(ffi->cursorModel().gotMouseControl());
}

TEST_F(PointerInputTest, LeavingTheViewMovesOntoTheNearestEdgeOnlyWhenOneIsNearest) {
  usePeer({{"flow", "none"}});
  startWithPeer("Linux");
  input().tryMoveEdgeOnExit(at(500, 3));
  input().tryMoveEdgeOnExit(at(3, 3));  // top and left equally near: nothing moves, still inside
  EXPECT_EQ(sent("session_send_mouse"), (std::vector<Json>{Json::parse(R"({"buttons":"","type":"","x":"500","y":"0"})"),
                                                           Json::parse(R"({"buttons":"","type":"","x":"3","y":"3"})")}));
}

TEST_F(PointerInputTest, ViewOnlySendsPointerButNoWheelAndSyntheticInputNeedsThePermission) {
  usePeer({{"flow", "none"}});
  startWithPeer("Windows");
  ffi->ffiModel().setViewOnly(QStringLiteral("123"), true);
  PointerEvent wheel = mouse(PointerEventKind::scroll, at(10, 10));
  wheel.scrollDelta = QPointF(0, 120);
  input().onPointHoverImage(mouse(PointerEventKind::hover, at(10, 10)));
  EXPECT_TRUE(sent("session_send_mouse").empty()) << "view-only without show-my-cursor";
  ffi->ffiModel().setShowMyCursor(true);
  input().onPointHoverImage(mouse(PointerEventKind::hover, at(20, 10)));
  input().onPointerSignalImage(wheel);
  EXPECT_EQ(sent("session_send_mouse"), std::vector<Json>{Json::parse(R"({"buttons":"","type":"","x":"20","y":"10"})")});

  ffi->ffiModel().setViewOnly(QStringLiteral("123"), false);
  post({{"name", "permission"}, {"keyboard", "false"}});
  input().moveMouse(5.9, 6.2);
  runLogged(input().tap(MouseButtons::left), "tap");
  input().onPointHoverImage(mouse(PointerEventKind::hover, at(30, 10)));  // handleMouse does not check it
  EXPECT_EQ(sent("session_send_mouse"), std::vector<Json>{Json::parse(R"({"buttons":"","type":"","x":"30","y":"10"})")});
  post({{"name", "permission"}, {"keyboard", "true"}});
  input().moveMouse(5.9, 6.2);
  runLogged(input().tap(MouseButtons::left), "tap");
  EXPECT_EQ(sent("session_send_mouse"), (std::vector<Json>{Json::parse(R"({"x":"5","y":"6"})"),
                                                           Json::parse(R"({"type":"down","buttons":"left"})"),
                                                           Json::parse(R"({"type":"up","buttons":"left"})")}));
}

}  // namespace
}  // namespace marovane::ui::testing
