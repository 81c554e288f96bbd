// A lent frame copied into the session's image on the pool: every byte arrives, in one stripe or
// several, the owner hears of it once on its own thread, and an owner that waited and went hears
// nothing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <cstring>
#include <memory>
#include <vector>

#include "models/session_model/frame_copy.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

std::vector<std::uint8_t> patterned(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

TEST(FrameCopyTest, EveryByteArrivesAndTheOwnerHearsOnceOnItsThread) {
  // Below a stripe, odd row lengths, and frames of two and four stripes.
  const std::vector<QSize> sizes{{7, 3}, {64, 48}, {1000, 1000}, {1920, 1080}, {3840, 2160}};
  for (const QSize size : sizes) {
    SCOPED_TRACE(::testing::PrintToString(std::pair(size.width(), size.height())));
    const std::vector<std::uint8_t> frame = patterned(std::size_t(size.width()) * size.height() * 4);
    QObject owner;
    int calls = 0;
    QThread* calledOn = nullptr;
    auto copy = FrameCopy::start(QImage(size, QImage::Format_RGB32), frame, &owner, [&] {
      ++calls;
      calledOn = QThread::currentThread();
    });
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    const QImage image = copy->take();
    ASSERT_EQ(static_cast<std::size_t>(image.sizeInBytes()), frame.size());
    EXPECT_EQ(std::memcmp(image.constBits(), frame.data(), frame.size()), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, QThread::currentThread());
  }
}

TEST(FrameCopyTest, AnOwnerThatWaitedAndWentHearsNothing) {
  const std::vector<std::uint8_t> frame = patterned(1920 * 1080 * 4);
  auto owner = std::make_unique<QObject>();
  int calls = 0;
  auto copy = FrameCopy::start(QImage(1920, 1080, QImage::Format_RGB32), frame, owner.get(), [&] { ++calls; });
  copy->wait();
  owner.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(std::memcmp(copy->take().constBits(), frame.data(), frame.size()), 0);
}

}  // namespace
}  // namespace marovane::ui::testing
