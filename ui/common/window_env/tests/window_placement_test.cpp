// Screen rectangles, moving a window onto a screen in full screen, and saving and restoring the
// frames of other windows through the multi-window plug-in.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>

#include "common/window_context/window_context.h"
#include "common/window_env/screen_rects.h"
#include "testing/fake_multi_window.h"
#include "common/window_env/window_frame_host.h"
#include "common/window_env/window_positions.h"
#include "common/window_env/window_routines.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;

QRectF ltrb(double l, double t, double r, double b) { return QRectF(QPointF(l, t), QPointF(r, b)); }

TEST(ScreenRectsTest, DisplayAndScreenListsKeepWhatWasReadBeforeAFault) {
  struct Case {
    const char* name;
    const char* json;
    std::vector<QRectF> displays;
  };
  const Case displayCases[] = {
      {"empty text", "", {}},
      {"two displays", R"([{"x":0,"y":0,"w":1920,"h":1080},{"x":1920,"y":-100,"w":1280,"h":800}])",
       {ltrb(0, 0, 1920, 1080), ltrb(1920, -100, 3200, 700)}},
      {"second lacks a height", R"([{"x":0,"y":0,"w":10,"h":20},{"x":1,"y":1,"w":1}])", {ltrb(0, 0, 10, 20)}},
      {"text instead of number", R"([{"x":"0","y":0,"w":10,"h":20}])", {}},
      {"not json", "displays", {}},
      {"not a list", R"({"x":0})", {}},
  };
  for (const Case& c : displayCases) {
    EXPECT_EQ(parseDisplayList(QString::fromUtf8(c.json)), c.displays) << c.name;
  }
  const Case screenCases[] = {
      {"frames", R"([{"frame":{"l":0.0,"t":0.0,"r":1440.0,"b":900.0},"visibleFrame":{},"scaleFactor":2.0}])",
       {ltrb(0, 0, 1440, 900)}},
      {"second without frame", R"([{"frame":{"l":0.0,"t":0.0,"r":1.0,"b":1.0}},{"visibleFrame":{}}])",
       {ltrb(0, 0, 1, 1)}},
      {"empty answer", "", {}},
  };
  for (const Case& c : screenCases) {
    EXPECT_EQ(parseScreenList(QString::fromUtf8(c.json)), c.displays) << c.name;
  }
}

TEST(ScreenRectsTest, ScreenRectOfWindowArguments) {
  const auto args = [](const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
  };
  EXPECT_EQ(parseParamScreenRect(args(R"({"screen_rect":{"l":10.0,"t":20.0,"r":110.0,"b":220.0}})")),
            ltrb(10, 20, 110, 220));
  EXPECT_EQ(parseParamScreenRect(args(R"({"screen_rect":null})")), std::nullopt);
  EXPECT_EQ(parseParamScreenRect(args(R"({"id":"1"})")), std::nullopt);
  EXPECT_EQ(parseParamScreenRect(args(R"({"screen_rect":{"l":10.0,"t":20.0,"r":110.0}})")), std::nullopt);
}

class OwnFrameHost : public WindowFrameHost {
 public:
  std::optional<QRectF> frame() const override { return rect; }
  void setFrame(const QRectF& f) override {
    rect = f;
    ++changes;
  }
  void setSize(const QSizeF& s) override { setFrame(QRectF(rect.topLeft(), s)); }
  void moveTo(const QPointF& p) override { setFrame(QRectF(p, rect.size())); }
  void center() override { ++changes; }
  bool isMaximized() const override { return false; }
  void maximize() override { ++changes; }
  std::vector<QRectF> screenVisibleFrames() const override { return {QRectF(0, 0, 1920, 1080)}; }

  QRectF rect{0, 0, 10, 10};
  int changes = 0;
};

class WindowPlacementTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    plugin->add(0);
    context = startedWindow(clock.clock(), plugin);
    ASSERT_TRUE(context);
    positions = std::make_unique<WindowPositions>(*context, host);
  }
  void TearDown() override {
    positions.reset();
    context.reset();
    StandinTest::TearDown();
  }
  bridge::MarovaneImpl& core() { return context->platformFFI().ffiBind(); }
  template <typename T>
  T await(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->error) << outcome->errorText();
    if constexpr (!std::is_void_v<T>) return outcome->value.value_or(T{});
  }

  ManualClock clock;
  OwnFrameHost host;
  std::shared_ptr<FakeMultiWindowPlugin> plugin = std::make_shared<FakeMultiWindowPlugin>();
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<WindowPositions> positions;
};

TEST_F(WindowPlacementTest, ScreenListComesFromDisplaysOrOnWaylandFromScreensOrTheMainWindow) {
  queueAnswer("main_current_is_wayland", false);
  queueAnswer("main_get_displays", R"([{"x":0,"y":0,"w":800,"h":600}])");
  EXPECT_EQ(await(getScreenRectList(*context)), std::vector<QRectF>{ltrb(0, 0, 800, 600)});

  // The main window reads its own screens.
  context->setCurrentDesktopType(DesktopType::main);
  queueAnswer("main_current_is_wayland", true);
  EXPECT_EQ(await(getScreenRectList(*context, [] { return std::vector<QRectF>{ltrb(0, 0, 5, 5)}; })),
            std::vector<QRectF>{ltrb(0, 0, 5, 5)});
  EXPECT_TRUE(plugin->calls.empty());

  // Other windows ask the main window.
  context->setCurrentDesktopType(DesktopType::remote);
  context->setCurrentWindowId(4);
  plugin->setMethodHandler(0, [](WindowMethodCall call) -> QCoro::Task<QJsonValue> {
    if (call.method != QLatin1String("get_screen_list")) co_return QJsonValue();
    co_return QJsonValue(QStringLiteral(R"([{"frame":{"l":0.0,"t":0.0,"r":1440.0,"b":900.0}}])"));
  });
  queueAnswer("main_current_is_wayland", true);
  EXPECT_EQ(await(getScreenRectList(*context, [] { return std::vector<QRectF>{ltrb(0, 0, 5, 5)}; })),
            std::vector<QRectF>{ltrb(0, 0, 1440, 900)});
  ASSERT_EQ(plugin->callsOf(QStringLiteral("get_screen_list")).size(), 1u);
  EXPECT_EQ(plugin->calls.back().from, 4);
  EXPECT_EQ(plugin->calls.back().arguments, QJsonValue(QString()));
}

TEST_F(WindowPlacementTest, MovesOntoTheScreenThenGoesFullScreen) {
  StateGlobal& state = context->stateGlobal();
  int fullscreenRequests = 0;
  state.onFullscreenRequest = [&](int, bool) { ++fullscreenRequests; };

  await(positions->tryMoveToScreenAndSetFullscreen(std::nullopt));
  EXPECT_EQ(host.changes, 0);

  await(positions->tryMoveToScreenAndSetFullscreen(ltrb(1920, 0, 3840, 1080)));
  EXPECT_EQ(host.rect, QRectF(1950, 30, 600, 400));
  clock.advance(299ms);
  EXPECT_FALSE(state.isFullscreen());
  clock.advance(1ms);
  EXPECT_TRUE(state.isFullscreen());
  EXPECT_EQ(fullscreenRequests, 1);

  // Already full screen on that screen: nothing moves.
  host.rect = QRectF(1920, 0, 1920, 1080);
  host.changes = 0;
  await(positions->tryMoveToScreenAndSetFullscreen(ltrb(1920, 0, 3840, 1080)));
  EXPECT_EQ(host.changes, 0);
  EXPECT_EQ(clock.pending(), 0u);
  // Full screen on another screen: moved there.
  await(positions->tryMoveToScreenAndSetFullscreen(ltrb(0, 0, 1920, 1080)));
  EXPECT_EQ(host.rect, QRectF(30, 30, 600, 400));
}

TEST_F(WindowPlacementTest, NewConnectionFrameRestoresOnlyTheFirstSession) {
  const QString frame = QStringLiteral(R"({"width":800.0,"height":600.0,"offsetWidth":100.0,"offsetHeight":100.0})");
  await(core().setLocalUiOption(QStringLiteral("wm_RemoteDesktop"), frame));
  context->setCurrentWindowId(1);
  await(positions->setNewConnectWindowFrame(1, QStringLiteral("p"), 1, WindowType::RemoteDesktop, std::nullopt,
                                            std::nullopt));
  EXPECT_EQ(host.changes, 0);
  await(positions->setNewConnectWindowFrame(1, QStringLiteral("p"), 0, WindowType::RemoteDesktop, std::nullopt,
                                            std::nullopt));
  EXPECT_EQ(host.rect, QRectF(130, 130, 800, 600));
  await(positions->setNewConnectWindowFrame(1, QStringLiteral("p"), 3, WindowType::RemoteDesktop, 0,
                                            ltrb(0, 0, 1920, 1080)));
  EXPECT_EQ(host.rect, QRectF(30, 30, 600, 400));
}

TEST_F(WindowPlacementTest, OtherWindowsAreRestoredAndSavedThroughThePlugin) {
  FakeWindow& remote = plugin->add(3);
  const QString key = QStringLiteral("wm_RemoteDesktop");
  await(core().setLocalUiOption(
      key, QStringLiteral(R"({"width":900.0,"height":700.0,"offsetWidth":10.0,"offsetHeight":10.0,)"
                          R"("isMaximized":true,"isFullscreen":false})")));
  const std::optional<QString> noPeer;
  await(positions->restoreWindowPosition(WindowType::RemoteDesktop, 3, noPeer, std::nullopt));
  EXPECT_EQ(remote.frame, QRectF(100, 100, 900, 700));
  EXPECT_EQ(host.changes, 0);
  EXPECT_FALSE(remote.maximized);
  clock.advance(300ms);
  EXPECT_TRUE(remote.maximized);

  // Full screen is asked of that window itself, 300 ms later.
  await(core().setLocalUiOption(key, QStringLiteral(R"({"width":900.0,"height":700.0,"offsetWidth":10.0,)"
                                                    R"("offsetHeight":10.0,"isMaximized":false,"isFullscreen":true})")));
  await(positions->restoreWindowPosition(WindowType::RemoteDesktop, 3, noPeer, std::nullopt));
  EXPECT_TRUE(plugin->callsOf(QStringLiteral("set_fullscreen")).empty());
  clock.advance(300ms);
  pumpUntil([&] { return !plugin->callsOf(QStringLiteral("set_fullscreen")).empty(); });
  const auto fullscreen = plugin->callsOf(QStringLiteral("set_fullscreen"));
  ASSERT_EQ(fullscreen.size(), 1u);
  EXPECT_EQ(fullscreen[0].target, 3);
  EXPECT_EQ(fullscreen[0].arguments, QJsonValue(QStringLiteral("true")));
  EXPECT_FALSE(context->stateGlobal().isFullscreen());

  // Saving asks the window for its peers.
  plugin->setMethodHandler(3, [](WindowMethodCall call) -> QCoro::Task<QJsonValue> {
    if (call.method != QLatin1String("get_remote_list")) co_return QJsonValue();
    co_return QJsonValue(QStringLiteral("peer1,peer2"));
  });
  positions->remoteList = [] { return std::optional(QStringLiteral("not asked")); };
  remote.maximized = false;
  remote.frame = QRectF(40, 50, 1000, 800);
  await(positions->saveWindowPosition(WindowType::RemoteDesktop, 3, true));
  const QString saved = QStringLiteral(R"({"width":1000.0,"height":800.0,"offsetWidth":40.0,"offsetHeight":50.0,)"
                                       R"("isMaximized":false,"isFullscreen":false})");
  EXPECT_EQ(core().getLocalUiOption(key).value(), saved);
  EXPECT_EQ(core().mainGetPeerUiOptionSync(QStringLiteral("peer2"), key).value(), saved);
  EXPECT_EQ(core().mainGetPeerUiOptionSync(QStringLiteral("not asked"), key).value(), QString());
  EXPECT_EQ(plugin->callsOf(QStringLiteral("get_remote_list")).size(), 1u);

  // A window that went away saves nothing.
  remote.visible = false;
  await(positions->saveWindowPosition(WindowType::RemoteDesktop, 3, true));
  EXPECT_EQ(core().getLocalUiOption(key).value(), saved);
}

TEST_F(WindowPlacementTest, SmallRoutinesActOnTheMainOrTheGivenWindow) {
  FakeWindow& sub = plugin->add(2);
  setResizable(*context, false);
  EXPECT_FALSE(plugin->window(0).resizable);
  disableWindowMovable(*context);
  disableWindowMovable(*context, 2);
  EXPECT_FALSE(plugin->window(0).movable);
  EXPECT_FALSE(sub.movable);
  // A window that is gone is only logged.
  disableWindowMovable(*context, 9);
}

}  // namespace
}  // namespace marovane::ui::testing
