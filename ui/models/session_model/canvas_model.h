#pragma once

#include <chrono>
#include <memory>

#include <QString>
#include <qcoro/qcorotask.h>

namespace marovane::ui {

class FFI;

// Where the peer's image lies in the session page and at what scale: logical pixels per peer
// pixel. The view styles that compute it build on this.
class CanvasModel {
 public:
  explicit CanvasModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {}

  void setId(const QString& peerId) { id_ = peerId; }
  const QString& id() const { return id_; }

  double x() const { return x_; }
  double y() const { return y_; }
  double scale() const { return scale_; }

  QCoro::Task<void> updateViewStyle(bool refreshMousePos = true);
  QCoro::Task<void> updateScrollStyle();
  QCoro::Task<void> initializeEdgeScrollEdgeThickness();
  // The scroll style again after `delay`, unless the session went.
  void tryUpdateScrollStyle(std::chrono::milliseconds delay);

  void clear();

 private:
  std::weak_ptr<FFI> parent_;
  QString id_;
  double x_ = 0;
  double y_ = 0;
  double scale_ = 1.0;
};

}  // namespace marovane::ui
