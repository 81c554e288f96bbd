// End to end: a peer that draws into textures instead of posting Rgba items. The stand-in's
// worker thread writes each frame through the pointer the UI registered; the frame arrives in
// the UI's texture and the page hears of it on the UI thread.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "libmarovane_test_controls.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;

class TextureRenderingTest : public SessionTest {};

TEST_F(TextureRenderingTest, APeerDrawingIntoThePixelbufferTextureReachesThePage) {
  // Frames come on the stand-in's own clock, driven by hand, and are written on its worker.
  mvtest_use_manual_clock(1);
  usePeer({{"texture", "pixelbuffer"},
           {"fps", 10},
           {"displays", Json::array({{{"x", 0}, {"y", 0}, {"width", 64}, {"height", 48}}})}});
  startSession();
  ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().isSet(); }));
  EXPECT_TRUE(ffi->textureModel().latestFrame(0).isNull());
  mvtest_advance_clock(100);
  ASSERT_TRUE(pumpUntil([&] { return !ffi->textureModel().latestFrame(0).isNull(); }));
  ASSERT_TRUE(pumpUntil([&] { return !ffi->ffiModel().waitForFirstImage.value(); }));

  // Announced once by its Texture item; the first frame ended the wait for an image.
  EXPECT_FALSE(ffi->textureModel().control(0)->isGpuTexture());
  const QImage first = ffi->textureModel().latestFrame(0);
  ASSERT_EQ(first.size(), QSize(64, 48));
  // The test pattern: its moving black square at the top-left, then the four quadrants.
  EXPECT_EQ(first.pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_EQ(first.pixel(60, 2), qRgb(0, 255, 0));
  EXPECT_EQ(first.pixel(2, 40), qRgb(0, 0, 255));
  EXPECT_EQ(first.pixel(60, 40), qRgb(255, 255, 255));

  // The next frame moves the square on.
  QSignalSpy arrived(&ffi->textureModel(), &TextureModel::frameArrived);
  mvtest_advance_clock(100);
  ASSERT_TRUE(pumpUntil([&] { return !arrived.isEmpty(); }));
  EXPECT_EQ(arrived.front().front().toInt(), 0);
  const QImage second = ffi->textureModel().latestFrame(0);
  EXPECT_EQ(second.pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(first.pixel(2, 2), qRgb(0, 0, 0));  // the frame the page held is untouched

  // No frame went the Rgba way.
  EXPECT_TRUE(callsOf("session_get_rgba_size").empty());
  EXPECT_TRUE(callsOf("session_next_rgba").empty());
}

}  // namespace
}  // namespace marovane::ui::testing
