#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace marovane::ui {

// A pressable picture that turns one more full turn on each press, animated over 200 ms, and
// then runs the press action; hovering runs the hover action with true on entering and false on
// leaving. Turns add up: three quick presses turn it three times in all. The picture is drawn
// turned by this widget, so a new picture (a new tint under the pointer) keeps the turn.
class AnimatedRotationWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTurnMs = 200;
  AnimatedRotationWidget(QPixmap picture, std::function<void()> onPressed, std::function<void(bool)> onHover,
                         QWidget* parent = nullptr);

  // The turns pressed so far; the drawing follows them.
  double turns() const { return turns_; }
  double shownTurns() const { return shown_; }
  void press();

  const QPixmap& picture() const { return picture_; }
  void setPicture(QPixmap picture);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  std::function<void()> onPressed_;
  std::function<void(bool)> onHover_;
  double turns_ = 0;
  double shown_ = 0;
  QVariantAnimation* animation_;
};

}  // namespace marovane::ui
