// Frames of a session's stream: each is read in place, copied once into the session's image and
// given back to the core exactly once; a frame of the shown size is shown in place while it is
// copied off the UI thread, and goes back only once the session's image holds it; and the
// waiting-for-image dialog that the first frame ends.

#include <gtest/gtest.h>

#include <vector>

#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/image_model.h"
#include "libmarovane_test_controls.h"
#include "session_test_support.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

Json peerInfoWithDisplay(int width, int height) {
  return {{"name", "peer_info"},
          {"version", "1.4.8"},
          {"platform", "Windows"},
          {"current_display", "0"},
          {"displays", Json::array({{{"x", 0}, {"y", 0}, {"width", width}, {"height", height}}}).dump()}};
}

// Every pixel blue, green, red, alpha as given.
std::vector<std::uint8_t> solidFrame(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(std::size_t(width) * height * 4);
  for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {b, g, r, 0xff});
  return bytes;
}

class FrameHandlingTest : public SessionTest {
 protected:
  void startWithDisplay(int width, int height) {
    startSession();
    post(peerInfoWithDisplay(width, height));
    ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().isSet(); }));
  }
  // Posts a frame and waits until the UI gave it back.
  void frame(const std::vector<std::uint8_t>& bytes) {
    const std::size_t before = givenBack();
    ASSERT_EQ(mvtest_post_frame(sessionText().c_str(), 0, bytes.data(), static_cast<std::int64_t>(bytes.size())), 1);
    ASSERT_TRUE(pumpUntil([&] { return givenBack() == before + 1; }));
  }
  static std::size_t givenBack() {
    std::size_t count = 0;
    for (const Json& call : callsOf("session_next_rgba")) count += call["display"] == 0 ? 1 : 0;
    return count;
  }
  QRgb pixel(int x, int y) const { return ffi->imageModel().image()->pixel(x, y); }
  // The core's bytes of the display's frame now in flight.
  const std::uint8_t* coreFrame() const {
    PlatformFFI& platform = context->platformFFI();
    auto bytes = platform.getRgba(ffi->sessionId(), 0, platform.getRgbaSize(ffi->sessionId(), 0));
    return bytes ? bytes->data() : nullptr;
  }
};

TEST_F(FrameHandlingTest, EachFrameIsGivenBackOnceAndTheImageHoldsItsPixels) {
  startWithDisplay(64, 48);
  std::vector<QString> firstImages;
  ffi->imageModel().addCallbackOnFirstImage([&](const QString& peerId) { firstImages.push_back(peerId); });

  frame(solidFrame(64, 48, 0x10, 0x20, 0x30));
  ASSERT_TRUE(ffi->imageModel().image().has_value());
  EXPECT_EQ(pixel(10, 10), qRgb(0x30, 0x20, 0x10));
  EXPECT_EQ(ffi->imageModel().image()->size(), QSize(64, 48));

  // An item whose frame is gone: size 0, given back at once, nothing decoded.
  ASSERT_EQ(mvtest_post_rgba_item(sessionText().c_str(), 0), 1);
  ASSERT_TRUE(pumpUntil([] { return givenBack() == 2; }));
  EXPECT_EQ(pixel(10, 10), qRgb(0x30, 0x20, 0x10));

  frame(solidFrame(64, 48, 0xc0, 0xb0, 0xa0));
  EXPECT_EQ(givenBack(), 3u);
  EXPECT_EQ(pixel(10, 10), qRgb(0xa0, 0xb0, 0xc0));
  // The first frame's steps ran once: later frames find the wait over.
  EXPECT_EQ(firstImages, std::vector<QString>{u"123"_s});
  EXPECT_FALSE(ffi->ffiModel().waitForFirstImage.value());
}

TEST_F(FrameHandlingTest, AFrameOfTheShownSizeIsShownInPlaceAndGoesBackOnceCopied) {
  startWithDisplay(64, 48);
  frame(solidFrame(64, 48, 0x10, 0x20, 0x30));
  // Someone keeps the shown image: it stays as it was.
  const QImage kept = *ffi->imageModel().image();
  struct Seen {
    bool inPlace = false;
    std::size_t givenBack = 0;
    QRgb pixel = 0;
  };
  std::vector<Seen> seen;
  QObject::connect(&ffi->imageModel(), &ImageModel::changed, [&] {
    seen.push_back({ffi->imageModel().image()->constBits() == coreFrame(), givenBack(), pixel(10, 10)});
  });

  frame(solidFrame(64, 48, 0xc0, 0xb0, 0xa0));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].inPlace);
  EXPECT_EQ(seen[0].givenBack, 1u);
  EXPECT_EQ(seen[0].pixel, qRgb(0xa0, 0xb0, 0xc0));
  // Given back once, after the session's own image took the pixels.
  EXPECT_EQ(givenBack(), 2u);
  EXPECT_EQ(coreFrame(), nullptr);
  EXPECT_EQ(pixel(10, 10), qRgb(0xa0, 0xb0, 0xc0));
  EXPECT_EQ(kept.pixel(10, 10), qRgb(0x30, 0x20, 0x10));
}

TEST_F(FrameHandlingTest, ClosingWithAFrameOnLoanGivesItBackFirstAndOnce) {
  startWithDisplay(64, 48);
  frame(solidFrame(64, 48, 0x10, 0x20, 0x30));
  std::size_t givenBackAtClose = 0;
  QObject::connect(&ffi->imageModel(), &ImageModel::changed, [&] {
    if (givenBackAtClose != 0 || !ffi->imageModel().image()) return;
    bridge::runLogged(ffi->close(true), "close");
    givenBackAtClose = givenBack();
  });
  const std::vector<std::uint8_t> second = solidFrame(64, 48, 0xc0, 0xb0, 0xa0);
  ASSERT_EQ(mvtest_post_frame(sessionText().c_str(), 0, second.data(), static_cast<std::int64_t>(second.size())), 1);
  ASSERT_TRUE(pumpUntil([&] { return givenBackAtClose != 0; }));
  EXPECT_EQ(givenBackAtClose, 2u);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_close").empty(); }));
  deliverReplies();
  EXPECT_EQ(givenBack(), 2u);
}

// The peer info's handling still waits on the core when the frame after it comes: that frame ends
// the wait the peer info armed, and the first image's steps run for it once, not again at the
// next frame. At the start of the session, and at a reconnection.
TEST_F(FrameHandlingTest, AFrameWhileThePeerInfoIsStillHandledRunsTheFirstImageStepsOnce) {
  startSession();
  int firstImages = 0;
  ffi->imageModel().addCallbackOnFirstImage([&](const QString&) { ++firstImages; });
  for (int connection = 1; connection <= 2; ++connection) {
    SCOPED_TRACE(connection);
    // The session's touch-mode option is on its way until the frame has come.
    mvtest_hold("session_get_option");
    post(peerInfoWithDisplay(64, 48));
    frame(solidFrame(64, 48, 0x10, 0x20, 0x30));
    ASSERT_TRUE(pumpUntil([&] { return firstImages == connection; }));
    mvtest_release("session_get_option");
    deliverReplies();
    frame(solidFrame(64, 48, 0xc0, 0xb0, 0xa0));
    deliverReplies();
    EXPECT_EQ(firstImages, connection);
    EXPECT_FALSE(ffi->ffiModel().waitForFirstImage.value());
  }
}

TEST_F(FrameHandlingTest, AFrameOfTheWrongSizeIsGivenBackUndecoded) {
  startWithDisplay(64, 48);
  frame(solidFrame(64, 48, 0x10, 0x20, 0x30));
  vqx::config::testing::LogCapture logs({"App::image"});
  for (std::size_t count : {std::size_t{100}, std::size_t{64 * 48 * 4 + 4}, std::size_t{64 * 47 * 4}}) {
    SCOPED_TRACE(count);
    frame(std::vector<std::uint8_t>(count, 0x77));
    EXPECT_EQ(pixel(10, 10), qRgb(0x30, 0x20, 0x10));
  }
  const auto texts = logs.texts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("onRgba error: "); }), 3);
}

TEST_F(FrameHandlingTest, AFrameOfADisplayThePeerInfoDoesNotKnowIsStillGivenBack) {
  startSession();
  frame(solidFrame(8, 8, 1, 2, 3));
  EXPECT_FALSE(ffi->imageModel().image().has_value());
}

TEST_F(FrameHandlingTest, ItemsAfterCloseAreNotHandled) {
  startWithDisplay(64, 48);
  frame(solidFrame(64, 48, 0x10, 0x20, 0x30));
  postText("close");
  const std::vector<std::uint8_t> later = solidFrame(64, 48, 0xc0, 0xb0, 0xa0);
  ASSERT_EQ(mvtest_post_frame(sessionText().c_str(), 0, later.data(), static_cast<std::int64_t>(later.size())), 1);
  ASSERT_EQ(mvtest_post_rgba_item(sessionText().c_str(), 0), 1);
  deliverReplies();
  EXPECT_EQ(givenBack(), 1u);
  EXPECT_EQ(pixel(10, 10), qRgb(0x30, 0x20, 0x10));
}

TEST_F(FrameHandlingTest, TheWaitingDialogAsksForTheEmptyOsPasswordUnlessAFrameOrATextureSwitchCame) {
  enum class Then { nothing, frame, textureSwitch };
  for (Then then : {Then::nothing, Then::frame, Then::textureSwitch}) {
    SCOPED_TRACE(static_cast<int>(then));
    mvtest_reset();
    mvtest_use_manual_clock(1);
    startWithDisplay(64, 48);
    const QString tag = ffi->sessionId().toString(QUuid::WithoutBraces) + u"-waiting-for-image"_s;
    if (then == Then::textureSwitch) {
      post({{"name", "use_texture_render"}, {"v", "Y"}});
      EXPECT_TRUE(ffi->imageModel().useTextureRender());
    } else {
      post({{"name", "msgbox"}, {"type", "success"}, {"title", "Successful"}, {"text", "Connected, waiting for image..."}});
    }
    EXPECT_TRUE(ffi->dialogManager().existing(tag));
    ASSERT_TRUE(pumpUntil([] { return !callsOf("session_on_waiting_for_image_dialog_show").empty(); }));
    if (then == Then::frame) {
      frame(solidFrame(64, 48, 1, 2, 3));
      EXPECT_FALSE(ffi->dialogManager().existing(tag));
      EXPECT_FALSE(ffi->ffiModel().waitForImageDialogShow.value());
    }
    clock.advance(std::chrono::milliseconds(1500));
    deliverReplies();
    const auto asked = callsOf("session_input_os_password");
    if (then == Then::nothing) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked.front()["value"], "");
    } else {
      EXPECT_TRUE(asked.empty());
    }
  }
}

TEST_F(FrameHandlingTest, TheWaitingDialogIsNotShownWhenTheFirstFrameCameFirst) {
  startWithDisplay(64, 48);
  frame(solidFrame(64, 48, 1, 2, 3));
  post({{"name", "msgbox"}, {"type", "success"}, {"title", "Successful"}, {"text", "Connected, waiting for image..."}});
  EXPECT_FALSE(ffi->dialogManager().existing(ffi->sessionId().toString(QUuid::WithoutBraces) + u"-waiting-for-image"_s));
  EXPECT_TRUE(callsOf("session_on_waiting_for_image_dialog_show").empty());
}

}  // namespace
}  // namespace marovane::ui::testing
