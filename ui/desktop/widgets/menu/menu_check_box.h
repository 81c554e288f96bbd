#pragma once

#include <QCheckBox>

namespace marovane::ui {

// The checkbox of switch entries: a small rounded box, filled with the accent colour and a check
// mark that contrasts with it when on.
class MenuCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit MenuCheckBox(double scale, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  int side_;
};

}  // namespace marovane::ui
