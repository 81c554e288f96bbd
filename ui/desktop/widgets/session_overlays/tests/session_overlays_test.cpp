// The overlays of a remote page over the stand-in core: the blocker while the chat window has
// the focus, dragging and storing the chat window's place, and the quality monitor's rows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "common/widgets/draggable_key_position.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/widgets/session_overlays/blockable_overlay.h"
#include "desktop/widgets/session_overlays/draggable.h"
#include "desktop/widgets/session_overlays/mobile_actions_layer.h"
#include "desktop/widgets/raw_input_regions/raw_pointer_mouse_region.h"
#include "desktop/widgets/session_overlays/quality_monitor.h"
#include "desktop/widgets/session_overlays/session_overlays.h"
#include "models/peer_info/peer_info.h"
#include "models/session_model/ffi.h"
#include "libmarovane_test_controls.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using std::chrono::milliseconds;

class SessionOverlaysTest : public SessionTest {
 protected:
  std::unique_ptr<RemotePage> openPage() {
    auto page = std::make_unique<RemotePage>(*context, QJsonObject{{u"id"_s, u"123"_s}}, QUuid::createUuid());
    page->resize(800, 600);
    page->show();
    // Out of the way: the "Connecting..." dialog lies above everything.
    page->ffi()->dialogManager().dismissAll();
    return page;
  }
  // A press and release where the user clicks: on whatever lies on top there.
  static void click(QWidget& page, QPoint at) {
    QWidget* target = page.childAt(at);
    if (!target) target = &page;
    const QPointF local = target->mapFrom(&page, QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, page.mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, page.mapToGlobal(QPointF(at)), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(target, &release);
  }
  static void mouse(QWidget* target, QEvent::Type type, QPointF global) {
    QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &event);
  }
  static std::vector<nlohmann::ordered_json> chatPositionWrites() {
    std::vector<nlohmann::ordered_json> writes;
    for (const auto& call : callsOf("set_local_ui_option")) {
      if (call["k"] == "draggablePositionChat") writes.push_back(call);
    }
    return writes;
  }
};

// Counts the presses that reach the remote view's pointer region (or what lies inside it).
class PressCounter : public QObject {
 public:
  explicit PressCounter(QWidget* view) : view_(view) {}
  int presses = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress && widget != nullptr && (widget == view_ || view_->isAncestorOf(widget))) {
      ++presses;
    }
    return false;
  }

 private:
  QWidget* view_;
};

TEST_F(SessionOverlaysTest, WithTheChatOpenTheFirstClickOnTheViewOnlyUnblocksIt) {
  auto page = openPage();
  ChatModel& chat = page->ffi()->chatModel();
  chat.toggleChatOverlay();
  ASSERT_NE(chat.chatWindowOverlayEntry(), nullptr);
  EXPECT_TRUE(page->overlays().state()->middleBlocked());
  PressCounter counter(page->pointerRegion());
  qApp->installEventFilter(&counter);

  click(*page, QPoint(700, 500));
  EXPECT_FALSE(page->overlays().state()->middleBlocked());
  EXPECT_FALSE(chat.isWindowFocus.value());
  EXPECT_EQ(counter.presses, 0);
  click(*page, QPoint(700, 500));
  EXPECT_EQ(counter.presses, 1);
  qApp->removeEventFilter(&counter);

  // A press on the chat window takes the focus back and blocks the view again.
  click(*page, chat.chatWindowOverlayEntry()->geometry().center());
  EXPECT_TRUE(chat.isWindowFocus.value());
  EXPECT_TRUE(page->overlays().state()->middleBlocked());
  chat.hideChatWindowOverlay();
  EXPECT_FALSE(page->overlays().state()->middleBlocked());
}

TEST_F(SessionOverlaysTest, DraggingTheChatWindowStoresItsPlaceOnceHalfASecondAfterTheLastMove) {
  auto page = openPage();
  ChatModel& chat = page->ffi()->chatModel();
  chat.toggleChatOverlay();
  QWidget* window = chat.chatWindowOverlayEntry();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->pos(), QPoint(20, 80));
  auto* bar = window->findChild<CustomAppBar*>();
  ASSERT_NE(bar, nullptr);
  QPointF at = bar->mapToGlobal(QPointF(50, 10));
  mouse(bar, QEvent::MouseButtonPress, at);
  for (int step = 0; step < 20; ++step) {
    at += QPointF(5, 2);
    mouse(bar, QEvent::MouseMove, at);
    clock.advance(milliseconds(100));
  }
  mouse(bar, QEvent::MouseButtonRelease, at);
  deliverReplies();
  EXPECT_TRUE(chatPositionWrites().empty());
  EXPECT_EQ(window->pos(), QPoint(120, 120));
  EXPECT_EQ(chat.chatWindowPosition, QPointF(120, 120));
  clock.advance(milliseconds(400));  // 500 ms after the last move
  deliverReplies();
  ASSERT_EQ(chatPositionWrites().size(), 1u);
  EXPECT_EQ(chatPositionWrites()[0]["v"], "120.0,120.0");

  // Past the right edge the window stops with its right side on the edge; past the left at 0.
  auto* draggable = static_cast<Draggable*>(window);
  draggable->dragUpdate(QPointF(5000, 0));
  EXPECT_EQ(window->geometry().right() + 1, 800);
  draggable->dragUpdate(QPointF(-9000, -9000));
  EXPECT_EQ(window->pos(), QPoint(0, 0));
  // A smaller page pulls it back in, 28 px above the bottom.
  draggable->dragUpdate(QPointF(0, 9000));
  page->resize(800, 450);
  EXPECT_EQ(window->geometry().bottom() + 1, 450 - 28);
}

TEST_F(SessionOverlaysTest, TheTitleRegionIs56PxWhateverItsContentAndADraggableMovesWithoutAChatModel) {
  for (int contentHeight : {20, 80}) {
    SCOPED_TRACE(contentHeight);
    auto* content = new QWidget;
    content->setFixedHeight(contentHeight);
    QWidget frame;
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new CustomAppBar([](QPointF) {}, content);
    column->addWidget(bar);
    column->addWidget(new QWidget, 1);
    EXPECT_EQ(bar->sizeHint(), QSize(QWIDGETSIZE_MAX, CustomAppBar::kHeight));
    frame.resize(250, 350);
    column->activate();
    EXPECT_EQ(bar->height(), 56);
    EXPECT_EQ(bar->width(), 250);
  }
  auto page = openPage();
  ChatModel& chat = page->ffi()->chatModel();
  chat.toggleChatOverlay();
  QWidget* window = chat.chatWindowOverlayEntry();
  ASSERT_NE(window, nullptr);
  auto* bar = window->findChild<CustomAppBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->height(), 56);
  EXPECT_EQ(bar->content()->height(), 38) << "the title row sits inside the region";

  // A draggable for nothing but itself: it moves and tells no chat model.
  QWidget overlay;
  overlay.resize(400, 300);
  DraggableKeyPosition position(u"draggablePositionTest"_s, {}, clock.clock());
  position.update(QPointF(10, 10));
  Draggable draggable(&overlay, position, {.size = QSizeF(100, 50)});
  const QPointF chatAt = chat.chatWindowPosition;
  draggable.dragUpdate(QPointF(30, 20));
  EXPECT_EQ(draggable.pos(), QPoint(40, 30));
  EXPECT_EQ(chat.chatWindowPosition, chatAt);
}

TEST_F(SessionOverlaysTest, TheChatWindowsTitleMarkIsADrawnBubbleNotAFontsGlyph) {
  auto page = openPage();
  ChatModel& chat = page->ffi()->chatModel();
  chat.toggleChatOverlay();
  QWidget* window = chat.chatWindowOverlayEntry();
  ASSERT_NE(window, nullptr);
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    EXPECT_FALSE(label->text().contains(QString::fromUcs4(U"\U0001F4AC"))) << "an emoji a machine may not have";
  }
  auto* mark = window->findChild<QLabel*>(u"chatTitleIcon"_s);
  ASSERT_NE(mark, nullptr);
  const QImage drawn = mark->pixmap().toImage();
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(mark->pixmap().deviceIndependentSize().toSize(), QSize(18, 18));
  int opaque = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) opaque += qAlpha(drawn.pixel(x, y)) > 128 ? 1 : 0;
  }
  EXPECT_GT(opaque, 20) << "nothing of the bubble is drawn";
}

TEST_F(SessionOverlaysTest, AnAndroidPeersBarComesWithTheFirstFrameAndFollowsItsFlag) {
  for (const char* platform : {"Windows", "Android"}) {
    SCOPED_TRACE(platform);
    auto page = openPage();
    OverlayDialogManager& dialogs = page->ffi()->dialogManager();
    mvtest_post_session_event(page->sessionIdText().toUtf8().constData(),
                              nlohmann::ordered_json{{"name", "peer_info"},
                                                     {"version", "1.4.8"},
                                                     {"platform", platform},
                                                     {"displays", "[]"}}
                                  .dump()
                                  .c_str());
    ASSERT_TRUE(pumpUntil([&] { return page->ffi()->ffiModel().pi().isSet(); }));
    MobileActionsLayer& layer = *page->overlays().mobileActions();
    EXPECT_EQ(layer.bar(), nullptr) << "not before the first frame";
    page->ffi()->ffiModel().waitForFirstImage.set(false);
    if (QString::fromUtf8(platform) != u"Android"_s) {
      EXPECT_EQ(layer.bar(), nullptr);
      continue;
    }
    ASSERT_NE(layer.bar(), nullptr);
    EXPECT_TRUE(layer.bar()->isVisible());
    EXPECT_EQ(dialogs.mobileActionsOverlayEntry(), layer.bar());
    dialogs.setMobileActionsOverlayVisible(false);
    EXPECT_FALSE(layer.bar()->isVisible());
    dialogs.setMobileActionsOverlayVisible(true);
    EXPECT_TRUE(layer.bar()->isVisible());
  }
}

TEST_F(SessionOverlaysTest, QualityMonitorShowsDashesAndZeroDelayWithoutFrames) {
  EXPECT_EQ(qualityMonitorRows({}), (std::vector<std::pair<QString, QString>>{{u"Speed"_s, u"-"_s},
                                                                             {u"FPS"_s, u"-"_s},
                                                                             {u"Delay"_s, u"-ms"_s},
                                                                             {u"Target Bitrate"_s, u"-kb"_s},
                                                                             {u"Codec"_s, u"-"_s},
                                                                             {u"Chroma"_s, u"-"_s}}));
  auto page = openPage();
  QualityMonitor* monitor = page->overlays().qualityMonitor();
  EXPECT_FALSE(monitor->isVisible());
  QualityMonitorModel& model = page->ffi()->qualityMonitorModel();
  queueAnswer("session_get_toggle_option_sync", true);
  settle(model.checkShowQualityMonitor(page->ffi()->sessionId()));
  ASSERT_TRUE(monitor->isVisible());
  PeerInfo& pi = page->ffi()->ffiModel().pi();
  pi.setDisplays(std::vector<Display>(2));
  pi.currentDisplay = -1;
  model.updateQualityStatus({{"delay", "35"}, {"fps", R"({"0":0,"1":0})"}});
  EXPECT_EQ(monitor->valueOf(u"FPS"_s), u"0 0"_s);
  EXPECT_EQ(monitor->valueOf(u"Delay"_s), u"0ms"_s);
  model.updateQualityStatus({{"fps", R"({"0":30,"1":0})"}});
  EXPECT_EQ(monitor->valueOf(u"Delay"_s), u"35ms"_s);
  EXPECT_EQ(monitor->geometry().right() + 1, 800 - 10);
  EXPECT_EQ(monitor->y(), 10);
}

}  // namespace
}  // namespace marovane::ui::testing
