// The remote page's keyboard grab as a state machine: which conditions keep the session from
// taking the keyboard, what focus and lifecycle changes do, and the full-screen recovery tokens.

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include <functional>
#include <vector>

#include "desktop/pages/remote_page/image_painter.h"
#include "desktop/pages/remote_page/keyboard_grab.h"

namespace marovane::ui {
namespace {

class FakeHost : public KeyboardGrabHost {
 public:
  bool isWindowFocused() const override { return windowFocused; }
  void setWindowFocused(bool focused) override { windowFocused = focused; }
  bool isFullscreen() const override { return fullscreen; }
  bool isSelectedTab() const override { return selectedTab; }
  bool isOverlayMiddleBlocked() const override { return middleBlocked; }
  bool hasPrimaryFocus() const override { return focus; }
  // As the toolkit does, a focus change reaches the grab at once.
  void requestFocus() override {
    ++focusRequests;
    if (!focusGrantedAtOnce || focus) return;
    focus = true;
    if (grab) grab->onFocusChange(true);
  }
  void unfocus() override {
    if (!focus) return;
    focus = false;
    if (grab) grab->onFocusChange(false);
  }
  void enterOrLeave(bool enter) override { entered.push_back(enter); }
  QString rereadInputSource() override { return inputSource; }
  void afterNextFrame(std::function<void()> step) override { frames.push_back(std::move(step)); }
  bool relativeMouseMode() const override { return relative; }
  void onRelativeModeWindowFocus() override {}
  void onRelativeModeWindowBlur() override {}
  void logDebug(const QString&) override {}

  void runFrames() {
    auto due = std::move(frames);
    for (auto& step : due) step();
  }

  RemoteKeyboardGrab* grab = nullptr;
  bool windowFocused = true;
  bool fullscreen = false;
  bool selectedTab = true;
  bool middleBlocked = false;
  bool focus = true;
  bool focusGrantedAtOnce = true;
  bool relative = false;
  QString inputSource = QStringLiteral("Input source 1");
  int focusRequests = 0;
  std::vector<bool> entered;
  std::vector<std::function<void()>> frames;
};

TEST(RemoteKeyboardGrab, EachBlockingConditionKeepsTheKeyboardFromTheSession) {
  struct Case {
    const char* name;
    std::function<void(FakeHost&, RemoteKeyboardGrab&)> block;
  };
  const Case cases[] = {
      {"lifecycle not resumed", [](FakeHost&, RemoteKeyboardGrab& g) { g.didChangeAppLifecycleState(AppLifecycle::inactive); }},
      {"window not focused", [](FakeHost& h, RemoteKeyboardGrab&) { h.windowFocused = false; }},
      {"tab not selected", [](FakeHost& h, RemoteKeyboardGrab&) { h.selectedTab = false; }},
      {"remote input released", [](FakeHost&, RemoteKeyboardGrab& g) { g.releaseRemoteInput(); }},
      {"overlay blocked", [](FakeHost& h, RemoteKeyboardGrab&) { h.middleBlocked = true; }},
      {"pointer not over the image", [](FakeHost&, RemoteKeyboardGrab& g) { g.leaveView(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    RemoteKeyboardGrab grab(host, AppLifecycle::resumed);
    host.grab = &grab;
    grab.enterView();
    ASSERT_EQ(host.entered, std::vector<bool>{true});
    host.entered.clear();
    c.block(host, grab);
    grab.syncKeyboardGrab(false, true);
    EXPECT_FALSE(grab.keyboardGrabbed());
    EXPECT_EQ(std::count(host.entered.begin(), host.entered.end(), true), 0);
  }
}

TEST(RemoteKeyboardGrab, TheGrabWaitsForTheFocusNodeAndFollowsItsChanges) {
  FakeHost host;
  host.focus = false;
  host.focusGrantedAtOnce = false;
  RemoteKeyboardGrab grab(host, AppLifecycle::resumed);
  host.grab = &grab;
  grab.enterView();
  EXPECT_TRUE(host.entered.empty());  // wanted, but the node has no focus yet
  EXPECT_EQ(host.focusRequests, 1);
  host.focus = true;
  grab.onFocusChange(true);
  EXPECT_EQ(host.entered, std::vector<bool>{true});
  EXPECT_TRUE(grab.keyboardGrabbed());

  // Focus lost inside an active window: let go, and wait for the pointer.
  host.focus = false;
  grab.onFocusChange(false);
  EXPECT_EQ(host.entered, (std::vector<bool>{true, false}));
  EXPECT_TRUE(grab.keyboardGrabSuspended());
  host.focusGrantedAtOnce = true;
  grab.syncKeyboardGrab();
  EXPECT_FALSE(grab.keyboardGrabbed());
  grab.pointerDown(true);
  EXPECT_TRUE(grab.keyboardGrabbed());
}

TEST(RemoteKeyboardGrab, OnlyTheLatestFullScreenRecoveryActs) {
  FakeHost host;
  RemoteKeyboardGrab grab(host, AppLifecycle::resumed);
  host.grab = &grab;
  grab.enterView();
  host.entered.clear();
  grab.onWindowFullScreenChanged();
  grab.onWindowFullScreenChanged();
  ASSERT_EQ(host.frames.size(), 2u);
  host.runFrames();
  // The first found another pending token; the second consumed its own and re-asserted.
  EXPECT_EQ(host.entered, std::vector<bool>{true});
  EXPECT_FALSE(grab.focusRecovery().pendingToken().has_value());
}

TEST(RemoteKeyboardGrab, ABlockedRecoveryUsesItsTokenAndChangesNothing) {
  FakeHost host;
  RemoteKeyboardGrab grab(host, AppLifecycle::resumed);
  host.grab = &grab;
  grab.enterView();
  host.entered.clear();
  host.middleBlocked = true;
  grab.onWindowFullScreenChanged();
  host.runFrames();
  EXPECT_TRUE(host.entered.empty());
  EXPECT_FALSE(grab.focusRecovery().pendingToken().has_value());
}

TEST(RemoteKeyboardGrab, PausedDropsAPendingRecoveryAndHiddenKeepsIt) {
  for (AppLifecycle state : {AppLifecycle::paused, AppLifecycle::detached, AppLifecycle::hidden}) {
    FakeHost host;
    RemoteKeyboardGrab grab(host, AppLifecycle::resumed);
    host.grab = &grab;
    grab.onWindowFullScreenChanged();
    const auto token = grab.focusRecovery().pendingToken();
    ASSERT_TRUE(token.has_value());
    grab.didChangeAppLifecycleState(state);
    EXPECT_EQ(grab.focusRecovery().pendingToken().has_value(), state == AppLifecycle::hidden);
  }
}

TEST(RemoteKeyboardGrab, APressOnTheQualityMonitorOnlyClearsAStaleBlur) {
  FakeHost host;
  RemoteKeyboardGrab grab(host, AppLifecycle::resumed);
  host.grab = &grab;
  grab.onWindowBlur();
  host.windowFocused = false;
  grab.pointerDown(false);
  EXPECT_FALSE(grab.windowBlurred());
  EXPECT_FALSE(grab.cursorOverImage());
  EXPECT_FALSE(host.windowFocused);
  grab.pointerDown(true);
  EXPECT_TRUE(host.windowFocused);
  EXPECT_TRUE(grab.keyboardGrabbed());
}

TEST(ImagePainter, FilteringAndOriginFollowTheScaleAndThePosition) {
  EXPECT_EQ(filterQualityFor(1.0005), FilterQuality::none);
  EXPECT_EQ(filterQualityFor(0.9995), FilterQuality::none);
  EXPECT_EQ(filterQualityFor(1.002), FilterQuality::medium);
  EXPECT_EQ(filterQualityFor(12), FilterQuality::high);
  EXPECT_EQ(ImagePainter({nullptr, 10.9, -3.7, 1}).origin(), QPoint(10, -3));
  EXPECT_FALSE(ImagePainter({nullptr, std::nan(""), 0, 1}).origin().has_value());

  QImage frame(4, 4, QImage::Format_RGB32);
  frame.fill(Qt::red);
  QImage target(20, 20, QImage::Format_RGB32);
  target.fill(Qt::black);
  {
    QPainter painter(&target);
    ImagePainter{&frame, 2.9, 1.2, 2}.paint(painter);
  }
  // At scale 2 the corner (2, 1) of the scaled space is (4, 2) on the target.
  EXPECT_EQ(target.pixelColor(4, 2), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(3, 2), QColor(Qt::black));
  EXPECT_EQ(target.pixelColor(11, 9), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(12, 10), QColor(Qt::black));
}

}  // namespace
}  // namespace marovane::ui

#include "desktop/pages/remote_page/cursor_paint.h"

namespace marovane::ui {
namespace {

TEST(CursorPlacement, AZoomedCursorGrowsWithTheCanvasAnUnzoomedOneKeepsItsSize) {
  CursorPaintInput input;
  input.cursorX = 960;
  input.cursorY = 180;
  input.hotx = 2;
  input.hoty = 4;
  input.hasImage = true;
  input.canvasX = 100;
  input.canvasY = 50;
  input.scale = 0.5;
  const auto plain = cursorPlacement(input);
  ASSERT_TRUE(plain);
  EXPECT_DOUBLE_EQ(plain->x, (960 - 2) * 0.5 + 100);
  EXPECT_DOUBLE_EQ(plain->y, (180 - 4) * 0.5 + 50);
  EXPECT_EQ(plain->scale, 1);
  input.zoomCursor = true;
  const auto zoomed = cursorPlacement(input);
  EXPECT_DOUBLE_EQ(zoomed->x, 960 - 2 + 100 / 0.5);
  EXPECT_EQ(zoomed->scale, 0.5);
}

TEST(CursorPlacement, WithoutAnImageTheDefaultCursorIsCentredAndScrollBarsNeedTheDisplayRect) {
  CursorPaintInput input;
  input.cursorX = 100;
  input.cursorY = 100;
  input.hotx = 7;
  input.defaultImageSize = QSizeF(32, 32);
  const auto centred = cursorPlacement(input);
  EXPECT_DOUBLE_EQ(centred->x, 84);
  EXPECT_DOUBLE_EQ(centred->y, 84);

  input.originalViewStyle = true;
  input.scrollbarStyle = true;
  EXPECT_FALSE(cursorPlacement(input).has_value());
  input.displaysRect = QRectF(0, 0, 1000, 800);
  input.canvasX = -300;
  input.scrollX = 0.25;
  input.scale = 2;
  const auto scrolled = cursorPlacement(input);
  // The canvas offset comes from the scroll fraction: -(1000 x 2) x 0.25 = -500.
  EXPECT_DOUBLE_EQ(scrolled->x, 100 - 16 + -500 / 2.0);
}

}  // namespace
}  // namespace marovane::ui
