#pragma once

#include <QAbstractButton>
#include <functional>

#include "common/view_elements/line_icons.h"

namespace marovane::ui {

// A small button of the peer tabs' bar: an icon with a tooltip, 4 px around it (unless given)
// and 1 px at its sides, on a rounded background while the pointer is over it. With a flag, the
// background also shows whenever the flag is false (the tags toggle shows it while the panel
// is shown). A press tells where it landed, for the menus that open there. The icon is drawn in
// its colour of the window's palette whenever it paints, so it follows a change of theme.
class HoverAction : public QAbstractButton {
  Q_OBJECT
 public:
  HoverAction(PaletteLineIcon icon, const QString& tooltip, QWidget* parent = nullptr, int padding = 4);

  void setLineIcon(PaletteLineIcon icon);
  // Shows the background while `flag()` is false; none shows it only on hover.
  void setHoverableWhenFalse(std::function<bool()> flag);
  bool showsBackground() const;
  // Called with the global position of a press, before the tap.
  std::function<void(QPoint globalPos)> onTapDown;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  PaletteLineIcon icon_;
  int padding_;
  bool hovered_ = false;
  std::function<bool()> hoverableWhenFalse_;
};

}  // namespace marovane::ui
