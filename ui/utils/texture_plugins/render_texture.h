#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include <QImage>
#include <QObject>

#include "generated_bridge/abi/marovane_texture_abi.h"

namespace marovane::ui {

// One texture that the core fills with frames from its own threads and the window shows on its
// UI thread. The core writes through the C record behind `nativePointer`; each frame is copied
// into a spare image and swapped in as the latest, so the UI reads it without copying and
// never waits for a copy in progress.
//
// Made, closed and destroyed on the UI thread; `latestFrame` and the write path are thread-safe.
class RenderTexture : public QObject {
  Q_OBJECT
 public:
  explicit RenderTexture(int textureId, QObject* parent = nullptr);
  ~RenderTexture() override;
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int textureId() const { return textureId_; }
  // The address of the texture's MarovaneTexture record, as the core is given it.
  std::uintptr_t nativePointer() const { return reinterpret_cast<std::uintptr_t>(&record_); }

  // The newest frame (a null image before the first), sharing its pixels.
  QImage latestFrame() const;
  std::uint64_t frameCount() const;

  // From now on frames are refused and none is kept; waits for a write in progress.
  void close();

 Q_SIGNALS:
  // On the UI thread after new frames arrived: once for however many came since the last one.
  void frameArrived();

 private:
  static std::int32_t writeFrame(void* owner, const std::uint8_t* bgra, std::int32_t width, std::int32_t height,
                                 std::int32_t stride);
  std::int32_t store(const std::uint8_t* bgra, std::int32_t width, std::int32_t height, std::int32_t stride);

  const int textureId_;
  MarovaneTexture record_{};

  // Lock order: writeMutex_, then frameMutex_.
  std::mutex writeMutex_;  // one writer at a time; guards spare_ and closed_
  QImage spare_;
  bool closed_ = false;
  mutable std::mutex frameMutex_;  // guards latest_ and frames_
  QImage latest_;
  std::uint64_t frames_ = 0;
  std::atomic<bool> notifyPending_{false};
};

}  // namespace marovane::ui
