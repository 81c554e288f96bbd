#include "models/session_model/image_model.h"

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/decode_image.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::logIfFailed;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::image"); }

}  // namespace

ImageModel::ImageModel(std::weak_ptr<FFI> parent, bridge::SessionId sessionId)
    : sessionId_(sessionId), parent_(std::move(parent)) {}

void ImageModel::setUseTextureRender(bool on) {
  useTextureRender_ = on;
  Q_EMIT changed();
}

void ImageModel::updateUserTextureRender() {
  auto ffi = parent_.lock();
  if (!ffi) return;
  const bool on = valueOrLog(ffi->bridge().mainGetUseTextureRender(), false);
  if (on == useTextureRender_) return;
  useTextureRender_ = on;
  Q_EMIT changed();
}

QCoro::Task<void> ImageModel::onRgba(int display, std::span<const std::uint8_t> bytes) {
  // The frame goes back through the window's bridge, which outlives the session.
  auto ffi = parent_.lock();
  if (!ffi) co_return;
  PlatformFFI* platform = &ffi->platformFFI();
  const bridge::SessionId sessionId = sessionId_;
  ffi.reset();
  QString error;
  if (!co_await decodeAndUpdate(display, bytes, &error)) logger()->debug("onRgba error: {}", error.toStdString());
  platform->nextRgba(sessionId, display);
}

QCoro::Task<bool> ImageModel::decodeAndUpdate(int display, std::span<const std::uint8_t> bytes, QString* error) {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) {
    *error = QStringLiteral("the session is gone");
    co_return false;
  }
  const QString peerId = ffi->id;
  int width = 0;
  int height = 0;
  if (auto rect = ffi->ffiModel().pi().getDisplayRect(display)) {
    width = static_cast<int>(rect->right() - rect->left());
    height = static_cast<int>(rect->bottom() - rect->top());
  }
  ffi.reset();
  // A frame of the shown size goes into the shown image: no new image per frame.
  if (image_ && copyPixelsInto(*image_, bytes, width, height)) {
    Q_EMIT changed();
    co_return true;
  }
  std::optional<QImage> decoded = decodeImageFromPixels(bytes, width, height);
  if (!decoded) {
    *error = QStringLiteral("cannot decode a frame of %1 bytes as %2x%3 pixels").arg(bytes.size()).arg(width).arg(height);
    co_return false;
  }
  ffi = weak.lock();
  // The session was restarted for another peer while decoding: the frame is not this one's.
  if (!ffi || ffi->id != peerId) co_return true;
  ffi.reset();
  co_await update(std::move(decoded));
  co_return true;
}

QCoro::Task<void> ImageModel::update(std::optional<QImage> image, std::function<bool()> isCurrentSession) {
  std::weak_ptr<FFI> weak = parent_;
  if (image && isCurrentSession && !isCurrentSession()) co_return;
  if (!image_ && image) {
    if (auto ffi = weak.lock()) {
      CanvasModel& canvas = ffi->canvasModel();
      ffi.reset();
      co_await canvas.updateViewStyle();
      if (weak.expired()) co_return;
      co_await canvas.updateScrollStyle();
      if (weak.expired()) co_return;
      co_await canvas.initializeEdgeScrollEdgeThickness();
      ffi = weak.lock();
      if (!ffi) co_return;
      // The stored canvas is not read back on the desktop: the cursor starts at the origin of
      // the shown displays.
      const std::optional<QRectF>& rect = ffi->ffiModel().rect();
      ffi->cursorModel().updateDisplayOrigin(rect ? rect->left() : 0, rect ? rect->top() : 0);
    }
  }
  if (image && isCurrentSession && !isCurrentSession()) co_return;
  image_ = std::move(image);
  if (image_) Q_EMIT changed();
}

}  // namespace marovane::ui
