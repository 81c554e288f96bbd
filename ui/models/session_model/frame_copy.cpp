#include "models/session_model/frame_copy.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <algorithm>
#include <cstring>

namespace marovane::ui {

namespace {

// A frame is copied in stripes of at least this many bytes, at most kMostStripes of them at
// once: one thread alone does not reach the memory's bandwidth, and a large frame is in the
// session's image, and back with the core, the sooner.
constexpr std::size_t kStripeBytes = std::size_t{2} << 20;
constexpr std::size_t kMostStripes = 4;

// Each stripe's length: whole cache lines but the last; an empty frame is one empty stripe.
std::size_t stripeLength(std::size_t size) {
  const std::size_t stripes = std::clamp<std::size_t>(size / kStripeBytes, 1, kMostStripes);
  return std::max<std::size_t>((size / stripes + 63) & ~std::size_t{63}, 64);
}

std::size_t stripeCount(std::size_t size) { return size == 0 ? 1 : (size + stripeLength(size) - 1) / stripeLength(size); }

}  // namespace

FrameCopy::FrameCopy(QImage target, std::span<const std::uint8_t> bytes)
    : target_(std::move(target)),
      bytes_(bytes),
      stripes_(stripeCount(bytes.size())),
      left_(stripes_),
      over_(static_cast<std::ptrdiff_t>(stripes_)) {}

std::shared_ptr<FrameCopy> FrameCopy::start(QImage target, std::span<const std::uint8_t> bytes, QObject* context,
                                            std::function<void()> done) {
  std::shared_ptr<FrameCopy> copy(new FrameCopy(std::move(target), bytes));
  // Taken here, on the owner's thread, while the image is not shared: no detach on the pool.
  std::uint8_t* pixels = copy->target_.bits();
  const std::size_t size = copy->bytes_.size();
  const std::size_t stripe = stripeLength(size);
  for (std::size_t index = 0; index < copy->stripes_; ++index) {
    const std::size_t from = index * stripe;
    const std::size_t length = std::min(stripe, size - from);
    QThreadPool::globalInstance()->start([copy, context, done, to = pixels + from, from, length] {
      if (length > 0) std::memcpy(to, copy->bytes_.data() + from, length);
      // The last stripe posts before the latch opens: a context that waits for the copy before
      // it goes is still there to take the post, and drops it as it goes.
      if (copy->left_.fetch_sub(1) == 1) QMetaObject::invokeMethod(context, done, Qt::QueuedConnection);
      copy->over_.count_down();
    });
  }
  return copy;
}

}  // namespace marovane::ui
