#include "models/session_model/canvas_model.h"

namespace marovane::ui {

QCoro::Task<void> CanvasModel::updateViewStyle(bool) {
  co_return;
}

QCoro::Task<void> CanvasModel::updateScrollStyle() { co_return; }

QCoro::Task<void> CanvasModel::initializeEdgeScrollEdgeThickness() { co_return; }

void CanvasModel::tryUpdateScrollStyle(std::chrono::milliseconds) {}

void CanvasModel::clear() {
  x_ = 0;
  y_ = 0;
  scale_ = 1.0;
}

}  // namespace marovane::ui
