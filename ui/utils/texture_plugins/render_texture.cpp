#include "utils/texture_plugins/render_texture.h"

#include <cstring>
#include <utility>

namespace marovane::ui {

RenderTexture::RenderTexture(int textureId, QObject* parent) : QObject(parent), textureId_(textureId) {
  record_.version = MAROVANE_TEXTURE_VERSION;
  record_.owner = this;
  record_.write = &RenderTexture::writeFrame;
}

RenderTexture::~RenderTexture() { close(); }

QImage RenderTexture::latestFrame() const {
  std::lock_guard lock(frameMutex_);
  return latest_;
}

std::uint64_t RenderTexture::frameCount() const {
  std::lock_guard lock(frameMutex_);
  return frames_;
}

void RenderTexture::close() {
  std::lock_guard lock(writeMutex_);
  closed_ = true;
  spare_ = QImage();
  std::lock_guard frameLock(frameMutex_);
  latest_ = QImage();
}

std::int32_t RenderTexture::writeFrame(void* owner, const std::uint8_t* bgra, std::int32_t width, std::int32_t height,
                                       std::int32_t stride) {
  if (owner == nullptr) return -2;
  try {
    return static_cast<RenderTexture*>(owner)->store(bgra, width, height, stride);
  } catch (...) {
    return -1;  // nothing may unwind into the core
  }
}

std::int32_t RenderTexture::store(const std::uint8_t* bgra, std::int32_t width, std::int32_t height,
                                  std::int32_t stride) {
  if (bgra == nullptr || width <= 0 || height <= 0 || stride < width * 4) return -1;
  std::lock_guard lock(writeMutex_);
  if (closed_) return -2;
  // The spare is reused unless the UI still holds it from an earlier swap.
  if (spare_.width() != width || spare_.height() != height || !spare_.isDetached()) {
    spare_ = QImage(width, height, QImage::Format_RGB32);
    if (spare_.isNull()) return -1;
  }
  const std::size_t rowBytes = std::size_t(width) * 4;
  if (std::size_t(stride) == rowBytes && std::size_t(spare_.bytesPerLine()) == rowBytes) {
    std::memcpy(spare_.bits(), bgra, rowBytes * std::size_t(height));
  } else {
    for (std::int32_t y = 0; y < height; ++y) std::memcpy(spare_.scanLine(y), bgra + std::size_t(y) * stride, rowBytes);
  }
  {
    std::lock_guard frameLock(frameMutex_);
    std::swap(spare_, latest_);
    ++frames_;
  }
  // Posted under writeMutex_: close() (and so the destructor) waits for it, and Qt drops a
  // posted call whose receiver is gone.
  if (!notifyPending_.exchange(true)) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          notifyPending_ = false;
          Q_EMIT frameArrived();
        },
        Qt::QueuedConnection);
  }
  return 0;
}

}  // namespace marovane::ui
