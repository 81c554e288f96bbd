// Where the remote cursor is: the display's origin, touch moves and pans inside the visible part
// of the current display, and the peer's own mouse holding back local input for a while.

#include <gtest/gtest.h>

#include "cursor_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;

class CursorPositionTest : public CursorTest {
 protected:
  // The peer's display 1920 x 1080 at (0, 0), shown unscaled in an 800 x 600 view.
  void startWithDisplay() {
    startCursorSession();
    showDisplay();
  }
  void showDisplay() { showUnscaledDisplay(QSizeF(800, 600)); }
  // The display's origin at (0, 0) and its image back at the view's corner (a new origin
  // centres it).
  void originAtCorner() {
    model().updateDisplayOrigin(0, 0, false);
    ffi->canvasModel().update(0, 0, 1);
  }
  // The moves sent to the core since the last call, as {x, y} texts.
  std::vector<Json> moves() {
    deliverReplies();
    std::vector<Json> sent;
    const std::vector<Json> calls = callsOf("session_send_mouse");
    for (std::size_t i = seen_; i < calls.size(); ++i) sent.push_back(Json::parse(calls[i]["msg"].get<std::string>()));
    seen_ = calls.size();
    return sent;
  }
  std::size_t seen_ = 0;
};

TEST_F(CursorPositionTest, TheDisplayOriginPutsTheCursorJustInsideAndMovesThePeerMouseThere) {
  startCursorSession();
  moves();
  model().updateDisplayOrigin(100, 50);
  EXPECT_EQ(model().offset(), QPointF(101, 51));
  EXPECT_EQ(moves(), std::vector<Json>{Json::parse(R"({"x":"100","y":"50"})")});
  model().updateDisplayOrigin(300, 200, false);
  EXPECT_EQ(model().offset(), QPointF(101, 51));
  EXPECT_EQ(model().displayOriginX(), 300);
  EXPECT_TRUE(moves().empty());
}

TEST_F(CursorPositionTest, ANewDisplayOriginCentresTheCanvasAgain) {
  startWithDisplay();
  CanvasModel& canvas = ffi->canvasModel();
  const QPointF centred((800 - 1920) / 2.0, (600 - 1080) / 2.0);
  for (bool updateCursorPos : {false, true}) {
    canvas.update(30, 40, canvas.scale());
    model().updateDisplayOrigin(0, 0, updateCursorPos);
    EXPECT_EQ(QPointF(canvas.x(), canvas.y()), centred) << updateCursorPos;
  }
}

TEST_F(CursorPositionTest, TouchMovesLandOnlyInsideTheVisiblePartOfTheDisplayAndNotInBlockedAreas) {
  startWithDisplay();
  originAtCorner();
  moves();
  EXPECT_EQ(model().getVisibleRect(), QRectF(0, 0, 800, 600));
  struct Case {
    const char* name;
    QPointF local;
    bool moved;
  };
  const Case cases[] = {
      {"inside", {10.7, 20.2}, true},
      {"on the visible edge", {800, 600}, true},
      {"beyond the view", {801, 20}, false},
      {"above", {10, -1}, false},
  };
  for (const Case& c : cases) {
    bool moved = false;
    [&]() -> QCoro::Task<void> { moved = co_await model().move(c.local.x(), c.local.y()); }();
    EXPECT_EQ(moved, c.moved) << c.name;
    if (c.moved) {
      EXPECT_EQ(model().offset(), c.local) << c.name;
      const Json expected{{"x", std::to_string(int(c.local.x()))}, {"y", std::to_string(int(c.local.y()))}};
      EXPECT_EQ(moves(), std::vector<Json>{expected}) << c.name;
    }
  }
  EXPECT_TRUE(moves().empty());
  model().setBlockedRects({QRectF(0, 0, 50, 50)});
  bool moved = true;
  [&]() -> QCoro::Task<void> { moved = co_await model().move(50, 50); }();
  EXPECT_FALSE(moved);
  EXPECT_TRUE(model().moveBlocked()) << "edges of a blocked rectangle count";
}

TEST_F(CursorPositionTest, APanSlidesAlongTheDisplayEdgeAndStopsWhenItLeavesOnBothAxes) {
  startCursorSession();
  moves();
  auto pan = [&](QPointF delta) { model().updatePan(delta, QPointF(), true); };
  pan({10, 10});
  EXPECT_TRUE(moves().empty()) << "no display rectangle yet";

  showDisplay();
  originAtCorner();
  [&]() -> QCoro::Task<void> { co_await model().move(100, 100); }();
  moves();
  pan({-150, 20});
  EXPECT_EQ(model().offset(), QPointF(0, 120)) << "left the display on x: slides along its edge";
  EXPECT_EQ(moves(), std::vector<Json>{Json::parse(R"({"x":"0","y":"120"})")});
  pan({-10, -500});
  EXPECT_EQ(model().offset(), QPointF(0, 120)) << "off on both axes: nothing";
  EXPECT_TRUE(moves().empty());
}

TEST_F(CursorPositionTest, APanThatLeavesTheWindowMovesTheCursorOfTheWindowItEnters) {
  startWithDisplay();
  originAtCorner();
  [&]() -> QCoro::Task<void> { co_await model().move(100, 100); }();
  moves();
  RemoteWindowCoords other;
  other.windowRect = QRectF(0, 0, 800, 600);
  other.canvas.scale = 0.5;
  other.cursor = CursorCoords{10, 20};
  other.relativeOffset = QPointF(800, 0);
  model().setRemoteWindowCoords({other}, QRectF(0, 0, 800, 600));
  [&]() -> QCoro::Task<void> { co_await model().updatePan({5, 5}, QPointF(900, 100), true); }();
  EXPECT_EQ(moves(), std::vector<Json>{Json::parse(R"({"x":"210","y":"220"})")});
  EXPECT_EQ(model().offset(), QPointF(100, 100)) << "this window's cursor stays";
  // Inside this window the pan moves this window's cursor.
  [&]() -> QCoro::Task<void> { co_await model().updatePan({10, 0}, QPointF(400, 100), true); }();
  EXPECT_EQ(model().offset(), QPointF(110, 100));
  model().clearRemoteWindowCoords();
  EXPECT_TRUE(model().remoteWindowCoords().empty());
}

TEST_F(CursorPositionTest, ThePeerMovingItsMouseHoldsBackLocalInputAfterTheFirstTwoSeconds) {
  startCursorSession();
  auto position = [&](const char* x, const char* y) { post({{"name", "cursor_position"}, {"x", x}, {"y", y}}); };
  position("960", "180");
  EXPECT_EQ(model().offset(), QPointF(960, 180));
  EXPECT_TRUE(findIfPresent<RemoteCursorMovedState>(context->registry(), QStringLiteral("123"))->value());
  clock.advance(std::chrono::milliseconds(1999));
  position("961", "181");
  EXPECT_TRUE(model().gotMouseControl()) << "within the first two seconds only the cursor moves";
  EXPECT_FALSE(model().isPeerControlProtected());

  clock.advance(std::chrono::milliseconds(1));
  position("962", "182");
  EXPECT_FALSE(model().gotMouseControl());
  EXPECT_TRUE(model().isPeerControlProtected());
  clock.advance(std::chrono::milliseconds(999));
  EXPECT_TRUE(model().isPeerControlProtected());
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_FALSE(model().isPeerControlProtected());
}

}  // namespace
}  // namespace marovane::ui::testing
