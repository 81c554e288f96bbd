#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace marovane::ui {

// A thin line between two columns with the resize cursor: while a button is held and the pointer
// moves over it, it reports the pointer's movement along its axis since the last report.
class DraggableDivider : public QWidget {
  Q_OBJECT
 public:
  DraggableDivider(Qt::Orientation axis, int thickness, QColor color, std::function<void(double delta)> onDrag,
                   int inset = 0, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  Qt::Orientation axis_;
  QColor color_;
  std::function<void(double)> onDrag_;
  int inset_;
  double last_ = 0;
};

}  // namespace marovane::ui
