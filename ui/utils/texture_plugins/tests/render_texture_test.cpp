// A texture that the core fills through its C record from another thread and the UI reads on
// its own: frames arrive whole, the UI hears of them on its thread, and what the UI holds is
// never written over.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <thread>
#include <vector>

#include "utils/texture_plugins/render_texture.h"

namespace marovane::ui {
namespace {

// Rows of `width` pixels of one colour (blue, green, red) followed by `padding` bytes of 0xEE.
std::vector<std::uint8_t> frame(int width, int height, int padding, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bytes.insert(bytes.end(), {b, g, r, 0xff});
    bytes.insert(bytes.end(), std::size_t(padding), 0xEE);
  }
  return bytes;
}

// The core's side: the record behind the pointer, called as the core would call it.
std::int32_t writeThroughPointer(std::uintptr_t pointer, const std::vector<std::uint8_t>& bytes, int width, int height,
                                 int stride) {
  const auto* record = reinterpret_cast<const MarovaneTexture*>(pointer);
  EXPECT_EQ(record->version, std::uint32_t{MAROVANE_TEXTURE_VERSION});
  return record->write(record->owner, bytes.data(), width, height, stride);
}

TEST(RenderTextureTest, FramesWrittenOnTheCoresThreadArriveOnTheUiThreadOnceAWhole) {
  RenderTexture texture(7);
  std::vector<QThread*> signalThreads;
  QObject::connect(&texture, &RenderTexture::frameArrived, [&] { signalThreads.push_back(QThread::currentThread()); });

  std::thread core([&] {
    // Packed rows, then rows with padding: the padding never reaches the image.
    EXPECT_EQ(writeThroughPointer(texture.nativePointer(), frame(4, 3, 0, 1, 2, 3), 4, 3, 16), 0);
    EXPECT_EQ(writeThroughPointer(texture.nativePointer(), frame(4, 3, 8, 0x10, 0x20, 0x30), 4, 3, 24), 0);
  });
  core.join();
  EXPECT_TRUE(signalThreads.empty());  // nothing is signalled on the core's thread
  QCoreApplication::processEvents();

  ASSERT_EQ(signalThreads.size(), 1u);  // two frames, one notice
  EXPECT_EQ(signalThreads.front(), QCoreApplication::instance()->thread());
  EXPECT_EQ(texture.frameCount(), 2u);
  const QImage latest = texture.latestFrame();
  ASSERT_EQ(latest.size(), QSize(4, 3));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(latest.pixel(x, y), qRgb(0x30, 0x20, 0x10));
  }
}

TEST(RenderTextureTest, MalformedFramesAndFramesAfterCloseAreRefused) {
  RenderTexture texture(1);
  const std::vector<std::uint8_t> bytes = frame(4, 4, 0, 1, 2, 3);
  struct Case {
    const char* name;
    const std::uint8_t* data;
    int width, height, stride;
  };
  const Case cases[] = {{"no bytes", nullptr, 4, 4, 16},
                        {"no width", bytes.data(), 0, 4, 16},
                        {"negative height", bytes.data(), 4, -1, 16},
                        {"stride shorter than a row", bytes.data(), 4, 4, 12}};
  const MarovaneTexture* record = reinterpret_cast<const MarovaneTexture*>(texture.nativePointer());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(record->write(record->owner, c.data, c.width, c.height, c.stride), -1);
  }
  EXPECT_EQ(texture.frameCount(), 0u);
  EXPECT_TRUE(texture.latestFrame().isNull());

  texture.close();
  EXPECT_EQ(record->write(record->owner, bytes.data(), 4, 4, 16), -2);
  EXPECT_EQ(texture.frameCount(), 0u);
}

TEST(RenderTextureTest, AFrameTheUiHoldsIsNeverWrittenOver) {
  RenderTexture texture(1);
  ASSERT_EQ(writeThroughPointer(texture.nativePointer(), frame(2, 2, 0, 0, 0, 0xAA), 2, 2, 8), 0);
  const QImage held = texture.latestFrame();
  // More frames than buffers: the writer must not reuse the one the UI holds.
  for (std::uint8_t red : {0x01, 0x02, 0x03}) {
    ASSERT_EQ(writeThroughPointer(texture.nativePointer(), frame(2, 2, 0, 0, 0, red), 2, 2, 8), 0);
  }
  EXPECT_EQ(held.pixel(1, 1), qRgb(0xAA, 0, 0));
  EXPECT_EQ(texture.latestFrame().pixel(1, 1), qRgb(0x03, 0, 0));
  QCoreApplication::processEvents();
}

TEST(RenderTextureTest, ANoticeStillQueuedWhenTheTextureGoesIsDropped) {
  int notices = 0;
  {
    RenderTexture texture(1);
    QObject::connect(&texture, &RenderTexture::frameArrived, [&] { ++notices; });
    ASSERT_EQ(writeThroughPointer(texture.nativePointer(), frame(2, 2, 0, 1, 1, 1), 2, 2, 8), 0);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(notices, 0);
}

}  // namespace
}  // namespace marovane::ui
