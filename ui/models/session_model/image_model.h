#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QImage>
#include <QObject>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"

namespace marovane::ui {

class FFI;

// The latest frame of a session as an image of its own, and whether the session draws through
// textures instead. `changed` asks the page to redraw.
class ImageModel : public QObject {
  Q_OBJECT
 public:
  ImageModel(std::weak_ptr<FFI> parent, bridge::SessionId sessionId);

  const std::optional<QImage>& image() const { return image_; }
  const bridge::SessionId& sessionId() const { return sessionId_; }

  bool useTextureRender() const { return useTextureRender_; }
  // Stores the flag and always notifies.
  void setUseTextureRender(bool on);
  // Rereads the user's texture setting from the core; notifies only on a change.
  void updateUserTextureRender();

  // Run with the peer ID by the session's first-frame handling, in the order added.
  using FirstImageCallback = std::function<void(const QString& peerId)>;
  void addCallbackOnFirstImage(FirstImageCallback callback) { callbacksOnFirstImage_.push_back(std::move(callback)); }
  const std::vector<FirstImageCallback>& callbacksOnFirstImage() const { return callbacksOnFirstImage_; }
  void clearCallbacksOnFirstImage() { callbacksOnFirstImage_.clear(); }

  // Decodes and shows a frame of the display, then gives the frame back to the core, whether the
  // decode succeeded or not. The bytes are the core's and are not touched after that.
  QCoro::Task<void> onRgba(int display, std::span<const std::uint8_t> bytes);
  // Makes the image current (none disposes the current one without notifying). When the
  // predicate is given and answers false, before or after the first-image steps, nothing changes.
  QCoro::Task<void> update(std::optional<QImage> image, std::function<bool()> isCurrentSession = {});
  void disposeImage() { image_.reset(); }

 Q_SIGNALS:
  void changed();

 private:
  // False (with the reason in `error`) when the frame could not be decoded.
  QCoro::Task<bool> decodeAndUpdate(int display, std::span<const std::uint8_t> bytes, QString* error);

  std::optional<QImage> image_;
  bridge::SessionId sessionId_;
  bool useTextureRender_ = false;
  std::weak_ptr<FFI> parent_;
  std::vector<FirstImageCallback> callbacksOnFirstImage_;
};

}  // namespace marovane::ui
