// Saved window frames: their stored text, and where a window of each kind is put back.

#include <gtest/gtest.h>

#include <chrono>

#include "common/window_context/window_context.h"
#include "common/window_env/last_window_position.h"
#include "common/window_env/window_frame_host.h"
#include "common/window_env/window_positions.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "libmarovane_test_controls.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;

class FakeFrameHost : public WindowFrameHost {
 public:
  std::optional<QRectF> frame() const override { return visible ? std::optional(rect) : std::nullopt; }
  void setFrame(const QRectF& f) override { rect = f; }
  void setSize(const QSizeF& s) override { rect.setSize(s); }
  void moveTo(const QPointF& p) override { rect.moveTopLeft(p); }
  void center() override { centred = true; }
  bool isMaximized() const override { return maximized; }
  void maximize() override { maximized = true; }
  std::vector<QRectF> screenVisibleFrames() const override { return screens; }

  QRectF rect{0, 0, 10, 10};
  bool visible = true;
  bool centred = false;
  bool maximized = false;
  std::vector<QRectF> screens{QRectF(0, 0, 1920, 1080)};
};

TEST(LastWindowPositionTest, StoredTextUsesRealsAndRejectsIntegers) {
  LastWindowPosition pos{1280.0, 720.0, 10.0, std::nullopt, true, false};
  EXPECT_EQ(pos.toString(), QStringLiteral(R"({"width":1280.0,"height":720.0,"offsetWidth":10.0,)"
                                           R"("offsetHeight":null,"isMaximized":true,"isFullscreen":false})"));
  EXPECT_EQ(LastWindowPosition::loadFromString(pos.toString()), pos);
  EXPECT_EQ(LastWindowPosition::loadFromString(QString()), std::nullopt);
  for (const char* bad : {R"({"width":1280})", R"({"isMaximized":1})", "not json", R"({"height":"7"})"}) {
    EXPECT_EQ(LastWindowPosition::loadFromString(QString::fromUtf8(bad)), std::nullopt) << bad;
  }
}

TEST(WindowFrameKeyTest, PrefixFollowsTheBuild) {
  EXPECT_EQ(windowFrameKey(false, false, WindowType::Main), QStringLiteral("wm_Main"));
  EXPECT_EQ(windowFrameKey(false, true, WindowType::FileTransfer), QStringLiteral("wm_outgoing_FileTransfer"));
  EXPECT_EQ(windowFrameKey(true, false, WindowType::RemoteDesktop), QStringLiteral("wm_incoming_RemoteDesktop"));
}

class WindowPositionsTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(clock.clock());
    ASSERT_TRUE(context);
    positions = std::make_unique<WindowPositions>(*context, host);
  }
  void TearDown() override {
    positions.reset();
    context.reset();
    StandinTest::TearDown();
  }
  bridge::MarovaneImpl& core() { return context->platformFFI().ffiBind(); }
  void run(QCoro::Task<void> task) {
    auto outcome = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
  }

  ManualClock clock;
  FakeFrameHost host;
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<WindowPositions> positions;
};

TEST_F(WindowPositionsTest, RestoreTable) {
  struct Case {
    const char* name;
    WindowType type;
    std::optional<int> windowId;
    std::optional<QString> peerId;
    std::optional<int> display;
    const char* kindFrame;
    const char* peerFrame;
    std::optional<QRectF> expected;  // none: centred
  };
  const char* kFrame = R"({"width":800.0,"height":600.0,"offsetWidth":100.0,"offsetHeight":100.0})";
  const QString peer = QStringLiteral("123");
  const Case cases[] = {
      {"main as stored", WindowType::Main, std::nullopt, std::nullopt, std::nullopt, kFrame, "",
       QRectF(100, 100, 800, 600)},
      {"remote window 2", WindowType::RemoteDesktop, 2, peer, std::nullopt, kFrame, "", QRectF(160, 160, 800, 600)},
      {"remote window 2 display 1", WindowType::RemoteDesktop, 2, peer, 1, kFrame, "", QRectF(190, 190, 800, 600)},
      {"per-peer frame without window offset", WindowType::ViewCamera, 2, peer, 1, "",
       R"({"width":500.0,"height":400.0,"offsetWidth":20.0,"offsetHeight":20.0})", QRectF(50, 50, 500, 400)},
      {"too wide and too flat", WindowType::FileTransfer, 1, std::nullopt, std::nullopt,
       R"({"width":7000.0,"height":0.5,"offsetWidth":0.0,"offsetHeight":0.0})", "", QRectF(0, 0, 1280, 720)},
      {"off every screen", WindowType::Terminal, 1, std::nullopt, std::nullopt,
       R"({"width":800.0,"height":600.0,"offsetWidth":1915.0,"offsetHeight":10.0})", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeFrameHost{};
    run(core().setLocalUiOption(windowFrameKey(false, false, c.type), QString::fromUtf8(c.kindFrame)));
    ASSERT_TRUE(core()
                    .mainSetPeerUiOptionSync(peer, windowFrameKey(false, false, c.type), QString::fromUtf8(c.peerFrame))
                    .ok());
    run(positions->restoreWindowPosition(c.type, c.windowId, c.peerId, c.display));
    if (c.expected) {
      EXPECT_EQ(host.rect, *c.expected);
      EXPECT_FALSE(host.centred);
    } else {
      EXPECT_TRUE(host.centred);
    }
  }
}

TEST_F(WindowPositionsTest, UnreadableOrMissingFramesChangeNothing) {
  for (const char* stored : {"", R"({"width":1280,"height":720.0})"}) {
    host = FakeFrameHost{};
    run(core().setLocalUiOption(QStringLiteral("wm_Main"), QString::fromUtf8(stored)));
    run(positions->restoreWindowPosition(WindowType::Main));
    EXPECT_EQ(host.rect, QRectF(0, 0, 10, 10)) << stored;
    EXPECT_FALSE(host.centred);
  }
  // A sub-window kind without a window id is refused.
  run(positions->restoreWindowPosition(WindowType::FileTransfer));
  EXPECT_EQ(host.rect, QRectF(0, 0, 10, 10));
}

TEST_F(WindowPositionsTest, MaximisedRemoteKeepsNormalFramesOfKindAndPeers) {
  const QString key = QStringLiteral("wm_RemoteDesktop");
  const QString kindFrame = QStringLiteral(R"({"width":800.0,"height":600.0,"offsetWidth":100.0,"offsetHeight":90.0})");
  run(core().setLocalUiOption(key, kindFrame));
  ASSERT_TRUE(core()
                  .mainSetPeerUiOptionSync(
                      QStringLiteral("p1"), key,
                      QStringLiteral(R"({"width":500.0,"height":400.0,"offsetWidth":5.0,"offsetHeight":6.0})"))
                  .ok());
  positions->remoteList = [] { return std::optional(QStringLiteral("p1,p2")); };
  host.maximized = true;
  run(positions->saveWindowPosition(WindowType::RemoteDesktop, 2, true));
  EXPECT_EQ(core().getLocalUiOption(key).value(),
            QStringLiteral(R"({"width":800.0,"height":600.0,"offsetWidth":100.0,"offsetHeight":90.0,)"
                           R"("isMaximized":true,"isFullscreen":false})"));
  EXPECT_EQ(core().mainGetPeerUiOptionSync(QStringLiteral("p1"), key).value(),
            QStringLiteral(R"({"width":500.0,"height":400.0,"offsetWidth":5.0,"offsetHeight":6.0,)"
                           R"("isMaximized":true,"isFullscreen":false})"));
  EXPECT_EQ(core().mainGetPeerUiOptionSync(QStringLiteral("p2"), key).value(), core().getLocalUiOption(key).value());
}

TEST_F(WindowPositionsTest, FlushSavesAtOnceAndCancelsThePendingSave) {
  host.rect = QRectF(10, 20, 300, 200);
  run(positions->saveWindowPosition(WindowType::Main));
  EXPECT_TRUE(positions->savePending());
  host.rect = QRectF(11, 21, 300, 200);
  run(positions->saveWindowPosition(WindowType::Main, std::nullopt, true));
  EXPECT_FALSE(positions->savePending());
  EXPECT_TRUE(
      core().getLocalUiOption(QStringLiteral("wm_Main")).value().contains(QStringLiteral("\"offsetWidth\":11.0")));
  mvtest_reset();
  clock.advance(2s);
  deliverReplies();
  EXPECT_TRUE(journal().empty());
  // A hidden window saves nothing.
  host.visible = false;
  host.rect = QRectF(99, 99, 300, 200);
  run(positions->saveWindowPosition(WindowType::Main, std::nullopt, true));
  EXPECT_TRUE(
      core().getLocalUiOption(QStringLiteral("wm_Main")).value().contains(QStringLiteral("\"offsetWidth\":11.0")));
}

}  // namespace
}  // namespace marovane::ui::testing
