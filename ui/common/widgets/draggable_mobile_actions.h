#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

#include "common/widgets/draggable_key_position.h"

class QToolButton;

namespace marovane::ui {

// The back, home and recent-apps actions of a mobile peer's session.
struct MobileInputActions {
  std::function<void()> onMobileBack{};
  std::function<void()> onMobileHome{};
  std::function<void()> onMobileApps{};
};

// The bar with a mobile peer's back, home and recent-apps buttons and a hide button, drawn at
// (width x scale) by (height x scale) at its stored position in the overlay; dragging it by its
// handle or background moves and stores that position.
class DraggableMobileActions : public QWidget {
  Q_OBJECT
 public:
  DraggableMobileActions(double scale, DraggableKeyPosition& position, double width, double height,
                         MobileInputActions actions, std::function<void()> onHide, QWidget* parent = nullptr);

  double scale() const { return scale_; }
  void setScale(double scale);
  // Moves the bar to the stored offset.
  void followPosition();

  QToolButton* backButton() const { return back_; }
  QToolButton* homeButton() const { return home_; }
  QToolButton* recentButton() const { return recent_; }
  QToolButton* hideButton() const { return hide_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QToolButton* makeButton(const QString& asset, const QString& name, std::function<void()> action);
  void applyScale();

  double scale_;
  DraggableKeyPosition& position_;
  double width_;
  double height_;
  QToolButton* back_;
  QToolButton* home_;
  QToolButton* recent_;
  QToolButton* hide_;
  // Where the drag grabbed the bar, in the bar's coordinates.
  std::optional<QPointF> grab_;
};

}  // namespace marovane::ui
