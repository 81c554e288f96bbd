// The service status line: the dot and text for each connection status, the links it offers,
// the values it keeps for the window, and a line made without the home page's flag.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "common/window_context/window_context.h"
#include "desktop/pages/connection_page/online_status_widget.h"
#include "libmarovane_test_controls.h"
#include "models/state_global/state_global.h"
#include "shell_test_support.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class OnlineStatusWidgetTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(time.clock());
    ASSERT_TRUE(context);
    stopped = std::make_shared<ObservableFlag>(false);
    context->registry().put(stopped, u"stop-service"_s);
  }
  void TearDown() override {
    widget.reset();
    context.reset();
    StandinTest::TearDown();
  }
  void settleRound() {
    time.advance(0ms);
    for (int i = 0; i < 5; ++i) deliverReplies();
  }

  ManualClock time;
  std::unique_ptr<WindowContext> context;
  std::shared_ptr<ObservableFlag> stopped;
  std::unique_ptr<OnlineStatusWidget> widget;
};

TEST_F(OnlineStatusWidgetTest, DotTextAndLinksFollowTheStatus) {
  struct Case {
    const char* what;
    const char* status;
    bool stopped;
    bool publicServer;
    QColor dot;
    const char* text;
    bool startService;
    bool setup;
  };
  const Case cases[] = {
      {"ready on the public server", R"({"status_num":1,"video_conn_count":3})", false, true,
       OnlineStatusWidget::kReady, "Ready", false, true},
      {"ready on an own server", R"({"status_num":1,"video_conn_count":3})", false, false,
       OnlineStatusWidget::kReady, "Ready", false, false},
      {"connecting", R"({"status_num":0,"video_conn_count":3})", false, true,
       OnlineStatusWidget::kStoppedOrConnecting, "connecting_status", false, false},
      {"not ready", R"({"status_num":-1,"video_conn_count":3})", false, true, OnlineStatusWidget::kNotReady,
       "not_ready_status", false, false},
      {"any other number", R"({"status_num":2,"video_conn_count":3})", false, true, OnlineStatusWidget::kNotReady,
       "not_ready_status", false, false},
      {"stopped whatever the status", R"({"status_num":1,"video_conn_count":3})", true, true,
       OnlineStatusWidget::kStoppedOrConnecting, "Service is not running", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stopped->set(c.stopped);
    context->stateGlobal().setVideoConnCount(0);
    queueAnswer("main_get_connect_status", c.status);
    queueAnswer("main_is_using_public_server", c.publicServer);
    widget = std::make_unique<OnlineStatusWidget>(*context);
    settleRound();
    EXPECT_EQ(widget->dotColor(), c.dot);
    EXPECT_EQ(widget->statusText(), QString::fromUtf8(c.text));
    EXPECT_EQ(widget->startServiceShown(), c.startService);
    EXPECT_EQ(widget->setupServerShown(), c.setup);
    EXPECT_EQ(context->stateGlobal().videoConnCount(), 3);
    widget.reset();
  }
}

TEST_F(OnlineStatusWidgetTest, TheSetupHintGoesOnTheStatusTextsSentenceInItsSize) {
  queueAnswer("main_get_connect_status", R"({"status_num":1,"video_conn_count":0})");
  queueAnswer("main_is_using_public_server", true);
  widget = std::make_unique<OnlineStatusWidget>(*context);
  widget->resize(700, OnlineStatusWidget::kHeight);
  widget->show();
  settleRound();
  ASSERT_TRUE(widget->setupServerShown());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  auto* text = widget->findChild<QLabel*>(u"statusText"_s);
  auto* comma = widget->findChild<QLabel*>(u"setupServerComma"_s);
  auto* link = widget->findChild<QPushButton*>(u"setupServer"_s);
  ASSERT_TRUE(text && comma && link);
  const int textEnd = text->x() + text->fontMetrics().horizontalAdvance(text->text());
  EXPECT_NEAR(comma->mapTo(widget.get(), QPoint(0, 0)).x(), textEnd, 1) << "the comma stands apart from the text";
  for (const QWidget* part : {static_cast<const QWidget*>(comma), static_cast<const QWidget*>(link)}) {
    EXPECT_EQ(part->font().pixelSize(), text->font().pixelSize());
  }
}

TEST_F(OnlineStatusWidgetTest, PollsAtOnceThenEverySecondAndOpensThePricingPage) {
  mvtest_reset();
  QString opened;
  widget = std::make_unique<OnlineStatusWidget>(*context, nullptr, [&](const QString& url) { opened = url; });
  settleRound();
  time.advance(1000ms);
  deliverReplies();
  const auto ops = journalOps();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "main_get_connect_status"), 2);
  widget->onUsePublicServerGuide();
  EXPECT_TRUE(opened.endsWith(u"/pricing"_s)) << opened.toStdString();
}

TEST_F(OnlineStatusWidgetTest, WithoutTheHomePageFlagTheServiceShowsAsRunning) {
  vqx::config::testing::LogCapture logs({"App::connection_page"});
  context->registry().remove<ObservableFlag>(u"stop-service"_s);
  widget = std::make_unique<OnlineStatusWidget>(*context);
  EXPECT_FALSE(widget->startServiceShown());
  ASSERT_FALSE(logs.texts().empty());
  EXPECT_NE(logs.texts()[0].find("stop-service"), std::string::npos);
}

}  // namespace
}  // namespace marovane::ui::testing
