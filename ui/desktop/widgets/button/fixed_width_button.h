#pragma once

#include <QAbstractButton>
#include <functional>

namespace marovane::ui {

// The help cards' button: 150 px wide, its translated label on one line shrinking from 20 px to
// 12 px, a white outline that turns grey under the pointer and an accent fill while pressed.
class FixedWidthButton : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int kWidth = 150;
  FixedWidthButton(std::function<void()> onPressed, const QString& translatedLabel, QWidget* parent = nullptr);

  bool hovered() const { return hovered_; }
  bool pressed() const { return isDown(); }
  QString label() const { return text(); }
  // The pixel size the label is drawn at: 20, or smaller down to 12 when it does not fit.
  int labelPixelSize() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool hovered_ = false;
};

}  // namespace marovane::ui
