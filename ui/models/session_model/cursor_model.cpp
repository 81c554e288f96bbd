#include "models/session_model/cursor_model.h"

#include <algorithm>

#include "models/session_model/ffi.h"

namespace marovane::ui {

QCoro::Task<void> CursorModel::updateCursorData(CursorImage image) {
  std::erase_if(images_, [&](const CursorImage& kept) { return kept.id == image.id; });
  images_.push_back(std::move(image));
  co_return;
}

void CursorModel::updateCursorId(const SessionEvent& event) { currentId_ = eventTextOr(event, "id"); }

QCoro::Task<void> CursorModel::updateCursorPosition(SessionEvent event, QString) {
  const QString x = eventTextOr(event, "x");
  const QString y = eventTextOr(event, "y");
  bool xOk = false;
  bool yOk = false;
  const double px = x.toDouble(&xOk);
  const double py = y.toDouble(&yOk);
  if (xOk && yOk) {
    x_ = px;
    y_ = py;
  }
  co_return;
}

const CursorImage* CursorModel::image(const QString& id) const {
  auto it = std::find_if(images_.begin(), images_.end(), [&](const CursorImage& kept) { return kept.id == id; });
  return it == images_.end() ? nullptr : &*it;
}

void CursorModel::updateDisplayOrigin(double x, double y, bool updateCursorPos) {
  displayOriginX_ = x;
  displayOriginY_ = y;
  if (updateCursorPos) {
    x_ = x;
    y_ = y;
  }
}

void CursorModel::moveLocal() {
  auto ffi = parent_.lock();
  const CanvasModel* canvas = ffi ? &ffi->canvasModel() : nullptr;
  const double scale = canvas && canvas->scale() != 0 ? canvas->scale() : 1.0;
  x_ = -(canvas ? canvas->x() : 0) / scale + displayOriginX_;
  y_ = -(canvas ? canvas->y() : 0) / scale + displayOriginY_;
}

void CursorModel::clear() {
  currentId_.clear();
  images_.clear();
  x_ = -10000;
  y_ = -10000;
  displayOriginX_ = 0;
  displayOriginY_ = 0;
}

}  // namespace marovane::ui
