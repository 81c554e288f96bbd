// The mouse over the remote page's image reaching the core through the page's pointer region.

#include <gtest/gtest.h>

#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <functional>

#include "desktop/pages/remote_page/image_paint.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/widgets/raw_input_regions/raw_pointer_mouse_region.h"
#include "models/peer_info/peer_info.h"
#include "models/session_model/ffi.h"
#include "task_outcome.h"
#include "session_test_support.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

class RemotePagePointerTest : public SessionTest {
 protected:
  std::vector<Json> mouseMessages() {
    deliverReplies();
    std::vector<Json> messages;
    const std::vector<Json> calls = callsOf("session_send_mouse");
    for (std::size_t i = seen_; i < calls.size(); ++i) messages.push_back(Json::parse(calls[i]["msg"].get<std::string>()));
    seen_ = calls.size();
    return messages;
  }
  // The downs and ups only: the pointer's moves around them (onto the nearest edge as it leaves)
  // do not matter here.
  std::vector<Json> buttonMessages() {
    std::vector<Json> buttons;
    for (Json& message : mouseMessages())
      if (message["type"] == "down" || message["type"] == "up") buttons.push_back(std::move(message));
    return buttons;
  }
  static void press(QWidget& target, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(QEvent::MouseButtonPress, at, target.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
  }
  std::size_t seen_ = 0;
};

TEST_F(RemotePagePointerTest, APressWheelAndSecondButtonOverTheImageReachTheCore) {
  usePeer(Json::object());
  auto page = std::make_unique<RemotePage>(*context, QJsonObject{{u"id"_s, u"123"_s}}, QUuid::createUuid());
  page->resize(640, 360);
  page->show();
  ASSERT_TRUE(pumpUntil([&] { return page->ffi()->ffiModel().pi().isSet() && page->ffi()->ffiModel().rect(); }));
  deliverReplies();
  RawPointerMouseRegion* region = page->pointerRegion();
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->size(), page->size()) << "the region fills the page";
  mouseMessages();

  press(*region, QPointF(100, 50), Qt::LeftButton, Qt::LeftButton);
  std::vector<Json> sent = mouseMessages();
  ASSERT_EQ(sent.size(), 2u) << Json(sent).dump();
  EXPECT_EQ(sent[0]["buttons"], "");
  EXPECT_EQ(sent[0]["type"], "");
  EXPECT_TRUE(sent[0].contains("x") && sent[0].contains("y"));
  EXPECT_EQ(sent[1], Json::parse(R"({"buttons":"left","type":"down","x":"0","y":"0"})"));

  // The right button joining the left one: the bits go from 1 to 3.
  press(*region, QPointF(100, 50), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(mouseMessages(), std::vector<Json>{Json::parse(R"({"buttons":"right","type":"down","x":"0","y":"0"})")});

  QWheelEvent wheel(QPointF(100, 50), region->mapToGlobal(QPointF(100, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(region, &wheel);
  EXPECT_EQ(mouseMessages(), std::vector<Json>{Json::parse(R"({"type":"wheel","x":"0","y":"-1"})")});
  EXPECT_TRUE(page->keyboardGrab().cursorOverImage()) << "a press on the image counts as the pointer over it";
}

// A button held on the image whose release the page never sees goes up on the peer once: the
// window lost the focus or was minimised, the page was hidden (its tab left) or went.
TEST_F(RemotePagePointerTest, AButtonHeldWhenThePageLosesThePointerGoesUpOnThePeer) {
  usePeer(Json::object());
  struct Case {
    const char* name;
    std::function<void(std::unique_ptr<RemotePage>&)> lose;
  };
  const Case cases[] = {
      {"window blurred", [this](std::unique_ptr<RemotePage>&) { windows->raise(1, WindowEvent::blur); }},
      {"window minimised", [this](std::unique_ptr<RemotePage>&) { windows->raise(1, WindowEvent::minimize); }},
      {"page hidden", [](std::unique_ptr<RemotePage>& page) { page->hide(); }},
      {"page gone", [](std::unique_ptr<RemotePage>& page) { page.reset(); }},
  };
  const Json rightUp = Json::parse(R"({"buttons":"right","type":"up","x":"0","y":"0"})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = std::make_unique<RemotePage>(*context, QJsonObject{{u"id"_s, u"123"_s}}, QUuid::createUuid());
    page->resize(640, 360);
    page->show();
    ASSERT_TRUE(pumpUntil([&] { return page->ffi()->ffiModel().pi().isSet() && page->ffi()->ffiModel().rect(); }));
    deliverReplies();
    mouseMessages();
    press(*page->pointerRegion(), QPointF(100, 50), Qt::RightButton, Qt::RightButton);
    ASSERT_EQ(mouseMessages().back(), Json::parse(R"({"buttons":"right","type":"down","x":"0","y":"0"})"));
    c.lose(page);
    EXPECT_EQ(buttonMessages(), std::vector<Json>{rightUp});
    // The release that comes later, or none, lets go of nothing more.
    if (page) {
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 50), QPointF(100, 50), Qt::RightButton, Qt::NoButton,
                          Qt::NoModifier);
      QCoreApplication::sendEvent(page->pointerRegion(), &release);
      windows->raise(1, WindowEvent::blur);
    }
    page.reset();
    EXPECT_TRUE(buttonMessages().empty());
  }
}

// Over a Linux peer's displays shown side by side, a move picks the display it went over, wherever
// the window system's pointer is by the time the move is handled.
TEST_F(RemotePagePointerTest, AMovePicksTheDisplayUnderItsOwnPosition) {
  usePeer({{"platform", "Linux"},
           {"displays", Json::array({{{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}, {"scaled_width", 960}},
                                     {{"x", 1920}, {"y", 0}, {"width", 1920}, {"height", 1080}, {"scaled_width", 1920}}})}});
  auto page = std::make_unique<RemotePage>(*context, QJsonObject{{u"id"_s, u"123"_s}}, QUuid::createUuid());
  page->resize(1920, 540);
  page->show();
  FfiModel& model = page->ffi()->ffiModel();
  ASSERT_TRUE(pumpUntil([&] { return model.pi().isSet() && model.rect(); }));
  model.pi().currentDisplay = -1;
  auto shown = marovane::testing::settle(model.updateCurDisplay(page->ffi()->sessionId()));
  ASSERT_TRUE(pumpUntil([&] { return shown->done; }));
  deliverReplies();
  // Both displays in view at half size: the first on the left, the second on the right.
  page->ffi()->canvasModel().update(0, 0, 0.5);
  RawPointerMouseRegion* region = page->pointerRegion();
  ASSERT_NE(region, nullptr);
  const QPointF left(100, 100), right(1200, 100);
  auto moveTo = [&](QPointF at, QPointF pointer) {
    QCursor::setPos(region->mapToGlobal(pointer).toPoint());
    QMouseEvent move(QEvent::MouseMove, at, region->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(region, &move);
    return page->imagePaint().desktopCursorScale();
  };
  const double overRight = moveTo(right, right);
  const double overLeft = moveTo(left, left);
  ASSERT_NE(overRight, overLeft) << "the displays' cursors differ in scale";
  EXPECT_EQ(moveTo(right, left), overRight) << "the move's place, not the pointer's";
}

}  // namespace
}  // namespace marovane::ui::testing
