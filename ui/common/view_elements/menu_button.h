#pragma once

#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>

#include "base/ui_clock.h"

namespace marovane::ui {

struct MenuButtonStyle {
  QColor color{};       // background
  QColor hoverColor{};  // background while the pointer is over it
  QIcon icon{};
  QSize iconSize{18, 18};
  QString tooltip{};
  QMargins padding{4, 4, 4, 4};
};

// The file manager's toolbar button: an icon on a rounded rectangle (radius 8) that takes the
// hover colour under the pointer; its tooltip appears once the pointer has rested 300 ms. A
// disabled button (one made without an action) is drawn faded and takes no press.
class MenuButton : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kTooltipDelay{300};
  static constexpr double kDisabledOpacity = 0.38;

  MenuButton(std::function<void()> onPressed, MenuButtonStyle style, UiClock clock, QWidget* parent = nullptr);

  bool isHovered() const { return hovered_; }
  void setIcon(QIcon icon);
  QColor currentColor() const { return hovered_ ? style_.hoverColor : style_.color; }
  QSize sizeHint() const override;

 Q_SIGNALS:
  void tooltipShown(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void restartTooltipDelay();

  std::function<void()> onPressed_;
  MenuButtonStyle style_;
  UiClock clock_;
  bool hovered_ = false;
  // Each rest of the pointer gets its own number; a delay that finds a newer one does nothing.
  std::uint64_t restNumber_ = 0;
};

}  // namespace marovane::ui
