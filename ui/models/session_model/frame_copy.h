#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <span>

#include <QImage>

class QObject;

namespace marovane::ui {

// One frame the core lends, copied into an image of the session's own on threads of the pool,
// so that the UI thread only draws it. While the copy runs the frame is still lent: whoever is
// about to let the core take it back (giving it back, closing the stream) waits for the copy
// first. The image's pixels stay alive until the copy is over, whoever lets go of it first.
class FrameCopy {
 public:
  // Starts copying `bytes` over `target`'s pixels (the same byte count, rows packed; `target`
  // is not shared, so writing it makes no copy of it). When the copy is over, `done` runs on the
  // thread of `context`, unless `context` is gone by then; `context` waits for the copy before it
  // goes.
  static std::shared_ptr<FrameCopy> start(QImage target, std::span<const std::uint8_t> bytes, QObject* context,
                                          std::function<void()> done);

  // Blocks until the copy is over: one memcpy of a frame at most.
  void wait() { over_.wait(); }
  // The image with the frame's pixels, once the copy is over. Taken, not shared: the pool may
  // drop its hold on this copy a little later, and the image is then not held twice.
  QImage take() {
    wait();
    return std::move(target_);
  }

 private:
  FrameCopy(QImage target, std::span<const std::uint8_t> bytes);

  QImage target_;
  std::span<const std::uint8_t> bytes_;
  // How many parts of the pool copy at once, how many are still running (the last one posts
  // the owner's call), and the latch that opens once each is over.
  std::size_t stripes_;
  std::atomic<std::size_t> left_;
  std::latch over_;
};

}  // namespace marovane::ui
