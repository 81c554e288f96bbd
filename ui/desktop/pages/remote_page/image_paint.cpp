#include "desktop/pages/remote_page/image_paint.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <cmath>

#include "base/observable_values.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/remote_page/cursor_paint.h"
#include "desktop/pages/remote_page/image_painter.h"
#include "log/log.h"
#include "models/cursor_model/window_cursors.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::remote_page"); }

QScrollBar* makeBar(Qt::Orientation orientation, QWidget& view) {
  auto* bar = new QScrollBar(orientation, &view);
  bar->setObjectName(orientation == Qt::Horizontal ? QStringLiteral("horizontalImageScrollbar")
                                                   : QStringLiteral("verticalImageScrollbar"));
  // A grey thumb on a clear track, thin enough to leave the image in view.
  bar->setStyleSheet(QStringLiteral("QScrollBar { background: transparent; border: none; }"
                                    "QScrollBar::handle { background: rgba(128, 128, 128, 160); border-radius: 4px;"
                                    " min-width: 24px; min-height: 24px; margin: 2px; }"
                                    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                                    "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
  if (orientation == Qt::Horizontal) {
    bar->setFixedHeight(CrossScrollbarLayout::kThickness);
  } else {
    bar->setFixedWidth(CrossScrollbarLayout::kThickness);
  }
  bar->hide();
  return bar;
}

bool isUserScroll(QEvent::Type type) {
  switch (type) {
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
      return true;
    default:
      return false;
  }
}

}  // namespace

ImagePaint::ImagePaint(WindowContext& context, std::shared_ptr<FFI> ffi, QWidget& view, Observables observables,
                       std::function<bool()> cursorOverImage, ImagePaintForm form)
    : QObject(&view),
      context_(context),
      ffi_(std::move(ffi)),
      view_(view),
      observables_(observables),
      cursorOverImage_(std::move(cursorOverImage)),
      form_(form) {
  horizontal_ = makeBar(Qt::Horizontal, view);
  vertical_ = makeBar(Qt::Vertical, view);
  for (QScrollBar* bar : {horizontal_, vertical_}) {
    bar->installEventFilter(this);
    // Every scroll, the user's or the canvas's, becomes the canvas's scroll fractions.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      ffi_->canvasModel().updateScrollPercent();
      view_.update();
    });
  }
}

ImagePaintLayout ImagePaint::layout() const {
  const CanvasModel& canvas = ffi_->canvasModel();
  ImagePaintInput input;
  input.viewSize = QSizeF(view_.size());
  input.scale = canvas.scale();
  input.canvasOffset = QPointF(canvas.x(), canvas.y());
  input.scrollStyle = canvas.scrollStyle();
  input.displaySize = QSizeF(canvas.getDisplayWidth(), canvas.getDisplayHeight());
  input.useTextureRender = ffi_->imageModel().useTextureRender();
  input.currentDisplay = ffi_->ffiModel().pi().currentDisplay;
  return chooseImagePaintLayout(input);
}

void ImagePaint::sync() {
  cursorOverImageAtSync_ = cursorOverImage_ && cursorOverImage_();
  const ImagePaintLayout now = layout();
  if (synced_ && now.cross == shownCross_) {
    if (!now.cross) return;
  } else {
    ++rebuilds_;
    synced_ = true;
    shownCross_ = now.cross;
  }
  CanvasModel& canvas = ffi_->canvasModel();
  const bool h = now.cross && now.cross->horizontalScroll;
  const bool v = now.cross && now.cross->verticalScroll;
  const QSize view = view_.size();
  const int thickness = CrossScrollbarLayout::kThickness;
  if (h) {
    horizontal_->setRange(0, std::max(0, static_cast<int>(now.size.width() - view.width())));
    horizontal_->setPageStep(view.width());
    horizontal_->setGeometry(0, view.height() - thickness, view.width() - (v ? thickness : 0), thickness);
    if (!canvas.horizontal.isAttached()) canvas.horizontal.attach(horizontal_);
    horizontal_->show();
    horizontal_->raise();
  } else {
    if (canvas.horizontal.isAttached()) canvas.horizontal.attach(nullptr);
    horizontal_->hide();
  }
  if (v) {
    vertical_->setRange(0, std::max(0, static_cast<int>(now.size.height() - view.height())));
    vertical_->setPageStep(view.height());
    vertical_->setGeometry(view.width() - thickness, 0, thickness, view.height() - (h ? thickness : 0));
    if (!canvas.vertical.isAttached()) canvas.vertical.attach(vertical_);
    vertical_->show();
    vertical_->raise();
  } else {
    if (canvas.vertical.isAttached()) canvas.vertical.attach(nullptr);
    vertical_->hide();
  }
}

bool ImagePaint::refusesUserScroll() const {
  if (!form_.liveScrollRefusal) return cursorOverImageAtSync_;
  return cursorOverImage_ && cursorOverImage_();
}

bool ImagePaint::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == horizontal_ || watched == vertical_) && isUserScroll(event->type()) && refusesUserScroll()) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

QPointF ImagePaint::scrollShift(const ImagePaintLayout& layout) const {
  if (!layout.cross) return {};
  const CanvasModel& canvas = ffi_->canvasModel();
  const double x = layout.cross->horizontalScroll ? -canvas.horizontal.offset() : layout.cross->blankLeft;
  const double y = layout.cross->verticalScroll ? -canvas.vertical.offset() : layout.cross->blankTop;
  return {x, y};
}

double ImagePaint::imageScale() const {
  const FfiModel& model = ffi_->ffiModel();
  const double s = ffi_->canvasModel().scale();
  if (!form_.linuxDisplayScale || !model.isPeerLinux()) return s;
  const std::vector<Display> shown = model.pi().getCurDisplays();
  if (shown.empty()) return s;
  return displayDrawScale(QStringLiteral("Linux"), s, shown.front().scale);
}

double ImagePaint::displayScale(double scale, double displayScale) const {
  if (!form_.linuxDisplayScale) return scale;
  return displayDrawScale(ffi_->ffiModel().pi().platform, scale, displayScale);
}

void ImagePaint::paint(QPainter& painter) {
  if (ffi_->canvasModel().scale() <= 0) return;
  const ImagePaintLayout now = layout();
  switch (now.render) {
    case ImageRender::none:
      return;
    case ImageRender::texture:
      paintTextures(painter, now);
      break;
    case ImageRender::scrollAutoImage:
    case ImageRender::scrollbarImage:
      paintImage(painter, now);
      break;
  }
  paintRemoteCursor(painter);
}

void ImagePaint::paintImage(QPainter& painter, const ImagePaintLayout& layout) {
  const std::optional<QImage>& image = ffi_->imageModel().image();
  if (!image) return;
  const double scale = imageScale();
  if (layout.render == ImageRender::scrollAutoImage) {
    const CanvasModel& canvas = ffi_->canvasModel();
    ImagePainter{&*image, canvas.x() / scale, canvas.y() / scale, scale}.paint(painter);
    return;
  }
  painter.save();
  painter.translate(scrollShift(layout));
  painter.setClipRect(QRectF(QPointF(0, 0), layout.size));
  ImagePainter{&*image, 0, 0, scale}.paint(painter);
  painter.restore();
}

std::optional<QRect> ImagePaint::coveredByImage() const {
  if (ffi_->canvasModel().scale() <= 0) return std::nullopt;
  const ImagePaintLayout now = layout();
  if (now.render != ImageRender::scrollAutoImage && now.render != ImageRender::scrollbarImage) return std::nullopt;
  const std::optional<QImage>& image = ffi_->imageModel().image();
  if (!image || image->isNull() || image->hasAlphaChannel()) return std::nullopt;
  const double scale = imageScale();
  QRectF drawn;
  if (now.render == ImageRender::scrollAutoImage) {
    const CanvasModel& canvas = ffi_->canvasModel();
    const std::optional<QPoint> at = ImagePainter{&*image, canvas.x() / scale, canvas.y() / scale, scale}.origin();
    if (!at) return std::nullopt;
    drawn = QRectF(QPointF(*at) * scale, QSizeF(image->size()) * scale);
  } else {
    const QPointF shift = scrollShift(now);
    drawn = QRectF(shift, QSizeF(image->size()) * scale).intersected(QRectF(shift, now.size));
  }
  // Only pixels the image covers whole: a scaled image's edge may be blended with what lies
  // under it.
  const double inset = scale == 1 ? 0 : 1;
  const QPoint topLeft(static_cast<int>(std::ceil(drawn.left() + inset)), static_cast<int>(std::ceil(drawn.top() + inset)));
  const QPoint end(static_cast<int>(std::floor(drawn.right() - inset)), static_cast<int>(std::floor(drawn.bottom() - inset)));
  if (end.x() <= topLeft.x() || end.y() <= topLeft.y()) return std::nullopt;
  return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

void ImagePaint::paintTextures(QPainter& painter, const ImagePaintLayout& layout) {
  const FfiModel& model = ffi_->ffiModel();
  const std::optional<QRectF>& bounds = model.rect();
  if (!bounds) return;
  TextureModel& textures = ffi_->textureModel();
  const double s = ffi_->canvasModel().scale();
  const int current = model.pi().currentDisplay;
  const std::vector<Display> shown = model.pi().getCurDisplays();
  const bool unfiltered = ffi_->canvasModel().viewStyle().style == QLatin1String("original");
  painter.save();
  painter.translate(scrollShift(layout));
  painter.setRenderHint(QPainter::SmoothPixmapTransform, !unfiltered);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int index = current == -1 ? static_cast<int>(i) : current;
    if (textures.ensureControl(index).textureId.value() == -1) continue;
    const QImage frame = textures.latestFrame(index);
    if (frame.isNull()) continue;
    const Display& display = shown[i];
    const double e = displayScale(s, display.scale);
    const QRectF place((display.x - bounds->left()) * s + layout.offset.x(),
                       (display.y - bounds->top()) * s + layout.offset.y(), display.width * e, display.height * e);
    painter.drawImage(place, frame);
  }
  painter.restore();
}

bool ImagePaint::trackCursorDisplay(QPointF pos) {
  const FfiModel& model = ffi_->ffiModel();
  if (!form_.trackCursorDisplay || !model.isPeerLinux() || model.pi().currentDisplay != -1) return false;
  const std::optional<QRectF>& bounds = model.rect();
  if (!bounds) return false;
  const CanvasModel& canvas = ffi_->canvasModel();
  const double s = canvas.scale();
  for (const Display& display : model.pi().getCurDisplays()) {
    const double e = displayDrawScale(model.pi().platform, s, display.scale);
    const QRectF place((display.x - bounds->left()) * s + canvas.x(), (display.y - bounds->top()) * s + canvas.y(),
                       display.width * e, display.height * e);
    if (place.contains(pos)) {
      const double before = cursorDisplayScale_;
      cursorDisplayScale_ = effectiveDisplayScale(display.scale);
      return cursorDisplayScale_ != before;
    }
  }
  return false;
}

double ImagePaint::desktopCursorScale() const {
  const CanvasModel& canvas = ffi_->canvasModel();
  const PeerInfo& pi = ffi_->ffiModel().pi();
  CursorScaleInput input;
  input.platform = pi.platform;
  input.viewStyle = canvas.viewStyle().style;
  input.zoomCursor = observables_.zoomCursor != nullptr && observables_.zoomCursor->value();
  input.scale = canvas.scale();
  input.devicePixelRatio = view_.devicePixelRatioF();
  input.allDisplays = pi.currentDisplay == -1;
  const std::vector<Display> shown = pi.getCurDisplays();
  if (!shown.empty()) input.firstDisplayScale = shown.front().scale;
  input.cursorDisplayScale = cursorDisplayScale_;
  return marovane::ui::desktopCursorScale(input);
}

void ImagePaint::paintRemoteCursor(QPainter& painter) {
  if (!form_.remoteCursor || ffi_->canvasModel().cursorEmbedded()) return;
  if (observables_.showRemoteCursor == nullptr || !observables_.showRemoteCursor->value()) return;
  if (observables_.remoteCursorMoved == nullptr || !observables_.remoteCursorMoved->value()) return;
  CursorModel& cursor = ffi_->cursorModel();
  const CanvasModel& canvas = ffi_->canvasModel();
  const std::optional<QImage>& peerImage = cursor.image();
  WindowCursors& cursors = windowCursors(context_);
  const std::optional<QImage>& fallback = cursors.preDefaultCursor().image();
  const QImage* image = peerImage ? &*peerImage : (fallback ? &*fallback : nullptr);
  CursorPaintInput input;
  input.cursorX = cursor.x();
  input.cursorY = cursor.y();
  input.originX = cursor.displayOriginX();
  input.originY = cursor.displayOriginY();
  input.hotx = cursor.hotx();
  input.hoty = cursor.hoty();
  input.hasImage = peerImage.has_value();
  if (fallback) input.defaultImageSize = QSizeF(fallback->size());
  input.canvasX = canvas.x();
  input.canvasY = canvas.y();
  input.scale = canvas.scale();
  input.scrollX = canvas.scrollX();
  input.scrollY = canvas.scrollY();
  input.zoomCursor = observables_.zoomCursor != nullptr && observables_.zoomCursor->value();
  input.originalViewStyle = canvas.viewStyle().style == QLatin1String("original");
  input.scrollbarStyle = canvas.scrollStyle() == ScrollStyle::scrollbar;
  input.displaysRect = ffi_->ffiModel().rect();
  const std::optional<CursorPlacement> place = cursorPlacement(input);
  if (!place) {
    logger()->debug("unreachable! The displays rect is null.");
    return;
  }
  ImagePainter{image, place->x, place->y, place->scale}.paint(painter);
}

}  // namespace marovane::ui
