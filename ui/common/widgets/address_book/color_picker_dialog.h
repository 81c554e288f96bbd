#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QSlider;

namespace marovane::ui {

class OverlayDialogManager;

// The colours the palette of the colour dialog offers, in its order.
const QList<QColor>& primaryColors();

// Chooses a colour on a wheel: the hue around it and the saturation from its centre out, at the
// brightness of the slider under it.
class HsvColorWheel : public QWidget {
  Q_OBJECT
 public:
  explicit HsvColorWheel(QColor start, QWidget* parent = nullptr);

  QColor color() const;
  void setColor(const QColor& color);
  QSlider* valueSlider() const { return value_; }
  // The centre and radius of the wheel in the widget.
  QPointF wheelCentre() const;
  qreal wheelRadius() const;
  // Where the colour of the given hue (0-1) and saturation (0-1) lies on the wheel.
  QPointF pointOf(qreal hue, qreal saturation) const;

  QSize sizeHint() const override { return {220, 250}; }

 Q_SIGNALS:
  void colorChanged(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void pick(QPointF at);
  void renderWheel();

  qreal hue_ = 0;
  qreal saturation_ = 0;
  qreal valueLevel_ = 1;
  bool dragging_ = false;
  QSlider* value_;
  QImage wheel_;
};

// The colour dialog of a tag: a palette of primary colours and an HSV wheel, starting at
// `start`. Completes with the colour chosen on OK, and with `start` on Cancel, Escape or when
// the dialog cannot be shown, so that nothing changes.
QCoro::Task<QColor> colorPickerDialog(OverlayDialogManager& dialogs, QColor start);

}  // namespace marovane::ui
