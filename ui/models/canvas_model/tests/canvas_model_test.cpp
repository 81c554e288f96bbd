// The canvas of a session over the stand-in core: the scale of each view style at a window's
// pixel ratio, auto scroll, and edge scroll with its pointer bump and frame-ticker fallback.

#include "models/canvas_model/canvas_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QScrollBar>
#include <QSignalSpy>

#include "common/shared_state/peer_states.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// The window frame around the canvas: a border of 1 on every side and the 28 px tab bar.
constexpr double kFrameWidth = 2;
constexpr double kFrameHeight = 30;

Json peerInfoOf(int width, int height) {
  const Json display{{"x", 0}, {"y", 0}, {"width", width}, {"height", height}, {"cursor_embedded", 0}};
  return {{"name", "peer_info"},  {"version", "1.4.8"},    {"username", "user"},
          {"hostname", "host"},   {"platform", "Windows"}, {"sas_enabled", "false"},
          {"current_display", "0"}, {"displays", Json::array({display}).dump()}, {"features", "{}"},
          {"resolutions", R"({"resolutions":[]})"},  {"platform_additions", "{}"}};
}

class FakeTicker : public FrameTicker {
 public:
  void start() override { ticking = true; }
  void stop() override { ticking = false; }
  bool isTicking() const override { return ticking; }
  bool ticking = false;
};

class FakeTickingPage : public FrameTickerProvider {
 public:
  std::unique_ptr<FrameTicker> createTicker(std::function<void(std::chrono::milliseconds)> onTick) override {
    tick = std::move(onTick);
    auto ticker = std::make_unique<FakeTicker>();
    ticker_ = ticker.get();
    return ticker;
  }
  bool ticking() const { return ticker_->ticking; }
  std::function<void(std::chrono::milliseconds)> tick;

 private:
  FakeTicker* ticker_ = nullptr;
};

class CanvasModelTest : public SessionTest {
 protected:
  // A session showing one display of this size in a window whose canvas area is `canvas`.
  void show(QSize display, QSizeF canvas) {
    startSession();
    ffi->canvasModel().setWindowSource([this] { return window; });
    window.size = QSizeF(canvas.width() + kFrameWidth, canvas.height() + kFrameHeight);
    post(peerInfoOf(display.width(), display.height()));
    ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().rect().has_value(); }));
  }
  template <typename T>
  void run(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    ASSERT_FALSE(outcome->error) << outcome->errorText();
  }
  void setViewStyle(const char* style) { run(ffi->bridge().sessionSetViewStyle(ffi->sessionId(), QString::fromLatin1(style))); }
  void storePercent(const char* percent) {
    run(ffi->bridge().sessionSetUiOption(ffi->sessionId(), QStringLiteral("custom_scale_percent"), QString::fromLatin1(percent)));
  }
  CanvasModel& canvas() { return ffi->canvasModel(); }

  CanvasWindow window;
};

TEST_F(CanvasModelTest, ViewStylesScaleByTheWindowsPixelRatio) {
  show(QSize(1920, 1080), QSizeF(1600, 900));
  const struct {
    const char* style;
    const char* storedPercent;
    double ratio;
    double scale;
  } cases[] = {
      {"adaptive", nullptr, 1.0, 1600.0 / 1920},
      {"adaptive", nullptr, 2.0, 1600.0 / 1920},  // logical pixels: the ratio does not matter
      {"original", nullptr, 2.0, 0.5},
      {"original", nullptr, 1.0, 1.0},
      {"custom", "150", 2.0, 0.75},
      {"custom", "3", 1.0, 0.05},
      {"custom", "abc", 1.0, 1.0},
      {"custom", "5000", 1.0, 10.0},
  };
  for (const auto& c : cases) {
    setViewStyle(c.style);
    if (c.storedPercent) storePercent(c.storedPercent);
    window.devicePixelRatio = c.ratio;
    run(canvas().updateViewStyle());
    EXPECT_DOUBLE_EQ(canvas().scale(), c.scale) << c.style << " " << (c.storedPercent ? c.storedPercent : "") << " @" << c.ratio;
    // Centred in the canvas area.
    EXPECT_DOUBLE_EQ(canvas().x(), (1600 - 1920 * c.scale) / 2);
    EXPECT_DOUBLE_EQ(canvas().y(), (900 - 1080 * c.scale) / 2);
    EXPECT_EQ(canvas().isScrollable.value(), c.scale > 1600.0 / 1920 + 1e-9);
  }
  EXPECT_EQ(canvas().size(), QSizeF(1600, 900));
}

TEST_F(CanvasModelTest, OnlyCustomIsRecomputedWhenNothingChangedAndAZeroWideCanvasFitsAtOne) {
  show(QSize(1920, 1080), QSizeF(0, 900));
  setViewStyle("adaptive");
  run(canvas().updateViewStyle());
  EXPECT_DOUBLE_EQ(canvas().scale(), 1.0);

  window.size = QSizeF(1600 + kFrameWidth, 900 + kFrameHeight);
  run(canvas().updateViewStyle());
  canvas().update(7, 7, 0.3);
  run(canvas().updateViewStyle());
  EXPECT_DOUBLE_EQ(canvas().scale(), 0.3) << "the same inputs again change nothing";

  setViewStyle("custom");
  storePercent("200");
  run(canvas().updateViewStyle());
  EXPECT_DOUBLE_EQ(canvas().scale(), 2.0);
  storePercent("50");
  run(canvas().updateViewStyle());
  EXPECT_DOUBLE_EQ(canvas().scale(), 0.5) << "custom reads the stored zoom every time";
}

TEST_F(CanvasModelTest, AutoScrollPutsThePointersFractionAcrossTheImage) {
  show(QSize(3000, 720), QSizeF(1000, 800));
  setViewStyle("original");
  run(canvas().updateViewStyle());
  QSignalSpy changed(&canvas(), &CanvasModel::changed);
  canvas().update(0, 40, 1.0);
  canvas().moveDesktopMouse(500, 400);
  EXPECT_DOUBLE_EQ(canvas().x(), -1000);
  EXPECT_DOUBLE_EQ(canvas().y(), 40) << "the image fits vertically";
  canvas().moveDesktopMouse(0, 400);
  EXPECT_DOUBLE_EQ(canvas().x(), 0);
  const int notified = changed.count();
  canvas().moveDesktopMouse(0, 400);
  EXPECT_EQ(changed.count(), notified) << "no move, no redraw";
}

TEST_F(CanvasModelTest, ScrollFractionsFollowTheScrollViewsAndRestartWithANewStyle) {
  show(QSize(3000, 2000), QSizeF(1000, 800));
  run(ffi->bridge().sessionSetScrollStyle(ffi->sessionId(), QStringLiteral("scrollbar")));
  run(canvas().updateScrollStyle());
  EXPECT_EQ(canvas().scrollStyle(), ScrollStyle::scrollbar);
  QScrollBar across(Qt::Horizontal);
  across.setRange(0, 2000);
  across.setPageStep(1000);
  canvas().horizontal.attach(&across);
  setViewStyle("original");
  run(canvas().updateViewStyle());
  clock.advance(0ms);

  across.setValue(500);
  canvas().updateScrollPercent();
  EXPECT_DOUBLE_EQ(canvas().scrollX(), 500.0 / 3000);
  EXPECT_DOUBLE_EQ(canvas().scrollY(), 0) << "no vertical scroll view";
  // A resize with the same style reads the fractions from the scroll views again.
  window.size = QSizeF(900 + kFrameWidth, 800 + kFrameHeight);
  run(canvas().updateViewStyle());
  clock.advance(0ms);
  EXPECT_DOUBLE_EQ(canvas().scrollX(), 500.0 / 3000);
  canvas().setScrollPercent(std::nan(""), 0.25);
  EXPECT_EQ(canvas().scrollX(), 0) << "not a number counts as 0";
  EXPECT_EQ(canvas().scrollY(), 0.25);
  setViewStyle("adaptive");
  run(canvas().updateViewStyle());
  EXPECT_EQ(canvas().scrollX(), 0);
  EXPECT_EQ(canvas().scrollY(), 0);
}

class EdgeScrollTest : public CanvasModelTest {
 protected:
  void SetUp() override {
    CanvasModelTest::SetUp();
    show(QSize(3000, 800), QSizeF(1000, 800));
    setViewStyle("original");
    run(canvas().updateViewStyle());
    bar.setRange(0, 2000);
    bar.setPageStep(1000);
    canvas().horizontal.attach(&bar);
    canvas().initializeEdgeScrollFallback(page);
    windows->setMethodHandler(0, [this](WindowMethodCall call) -> QCoro::Task<QJsonValue> {
      if (call.method != QLatin1String("bump_mouse")) co_return QJsonValue();
      bumps.push_back(call.arguments);
      co_return QJsonValue(hostMovesPointer);
    });
  }
  void move(double x, double y) { run(canvas().edgeScrollMouse(x, y)); }

  QScrollBar bar{Qt::Horizontal};
  FakeTickingPage page;
  bool hostMovesPointer = true;
  std::vector<QJsonValue> bumps;
};

TEST_F(EdgeScrollTest, ScrollsOnlyAfterThePointerWasInsideAndBumpsItBack) {
  move(950, 400);
  EXPECT_EQ(canvas().edgeScrollState(), EdgeScrollState::inactive);
  EXPECT_TRUE(bumps.empty()) << "outside the view nothing scrolls";

  canvas().rearmEdgeScroll();
  move(950, 400);
  EXPECT_TRUE(bumps.empty()) << "entered across the band: not yet";
  EXPECT_EQ(bar.value(), 0);
  move(500, 400);
  EXPECT_EQ(canvas().edgeScrollState(), EdgeScrollState::active);
  move(950, 400);
  ASSERT_EQ(bumps.size(), 1u);
  EXPECT_EQ(bumps[0].toObject(), (QJsonObject{{QStringLiteral("dx"), -51}, {QStringLiteral("dy"), 0}}));
  EXPECT_EQ(bar.value(), 50);
  EXPECT_DOUBLE_EQ(canvas().scrollX(), 50.0 / 3000);
  EXPECT_FALSE(page.ticking());

  canvas().disableEdgeScroll();
  move(950, 400);
  EXPECT_EQ(bumps.size(), 1u);
}

TEST_F(EdgeScrollTest, AFailedBumpSwitchesToTheFrameTickerForTheRestOfTheSession) {
  canvas().rearmEdgeScroll();
  move(500, 400);
  hostMovesPointer = false;
  move(960, 400);
  ASSERT_EQ(bumps.size(), 1u);
  EXPECT_EQ(bar.value(), 0) << "the refused bump scrolls nothing itself";
  ASSERT_TRUE(page.ticking());

  page.tick(0ms);
  EXPECT_EQ(bar.value(), 0) << "the first tick only takes the time";
  page.tick(16ms);
  EXPECT_NEAR(canvas().getScrollInfo().first.x(), 60 * 16 * 0.1 / (1000.0 / 60), 1e-9);
  // Slow steps add up instead of rounding away.
  for (int frame = 2; frame <= 11; ++frame) page.tick(std::chrono::milliseconds(16 * frame));
  EXPECT_EQ(bar.value(), 63);

  hostMovesPointer = true;
  move(990, 400);
  EXPECT_EQ(bumps.size(), 1u) << "bumping is not tried again";

  bar.setValue(2000);
  move(990, 400);
  EXPECT_FALSE(page.ticking()) << "at the end of the range the delta is 0";
  EXPECT_EQ(bar.value(), 2000);
}

}  // namespace
}  // namespace marovane::ui::testing
