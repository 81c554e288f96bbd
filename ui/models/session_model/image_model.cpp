#include "models/session_model/image_model.h"

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/decode_image.h"
#include "models/session_model/ffi.h"
#include "models/session_model/frame_copy.h"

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
  QSize size;
  if (auto rect = ffi->ffiModel().pi().getDisplayRect(display)) {
    size = QSize(static_cast<int>(rect->right() - rect->left()), static_cast<int>(rect->bottom() - rect->top()));
  }
  ffi.reset();
  // Another display's frame may still be on loan: it goes back before this one is shown.
  settleFrame();
  if (showInPlace(display, bytes, size, *platform)) co_return;
  QString error;
  if (!co_await decodeAndUpdate(bytes, size, &error)) logger()->debug("onRgba error: {}", error.toStdString());
  platform->nextRgba(sessionId, display);
}

bool ImageModel::showInPlace(int display, std::span<const std::uint8_t> bytes, QSize size, PlatformFFI& platform) {
  if (!image_ || image_->size() != size || image_->format() != QImage::Format_RGB32 ||
      image_->bytesPerLine() != size.width() * 4 ||
      bytes.size() != static_cast<std::size_t>(image_->sizeInBytes())) {
    return false;
  }
  // Held elsewhere too (a copy of the image someone kept): the copy goes into a fresh image, so
  // that theirs stays as it was.
  QImage own = image_->isDetached() ? std::move(*image_) : QImage(size, QImage::Format_RGB32);
  if (own.isNull()) return false;
  // A view of the core's bytes, valid while the frame is on loan.
  image_ = QImage(bytes.data(), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32);
  const std::uint64_t serial = ++loans_;
  auto copy = FrameCopy::start(std::move(own), bytes, this, [this, serial] {
    if (loan_ && loan_->serial == serial) finishLoan();
  });
  loan_ = FrameOnLoan{std::move(copy), serial, display, &platform};
  Q_EMIT changed();
  return true;
}

void ImageModel::finishLoan() {
  const FrameOnLoan loan = std::move(*loan_);
  loan_.reset();
  // The same pixels as the view: nothing to redraw.
  image_ = loan.copy->take();
  loan.platform->nextRgba(sessionId_, loan.display);
}

void ImageModel::settleFrame() {
  if (loan_) finishLoan();
}

ImageModel::~ImageModel() {
  // The pool may still be writing the image or reading the core's bytes.
  if (loan_) loan_->copy->wait();
}

QCoro::Task<bool> ImageModel::decodeAndUpdate(std::span<const std::uint8_t> bytes, QSize size, QString* error) {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) {
    *error = QStringLiteral("the session is gone");
    co_return false;
  }
  const QString peerId = ffi->id;
  ffi.reset();
  std::optional<QImage> decoded = decodeImageFromPixels(bytes, size.width(), size.height());
  if (!decoded) {
    *error = QStringLiteral("cannot decode a frame of %1 bytes as %2x%3 pixels")
                 .arg(bytes.size())
                 .arg(size.width())
                 .arg(size.height());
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
  settleFrame();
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
