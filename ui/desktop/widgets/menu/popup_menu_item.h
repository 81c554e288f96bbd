#pragma once

#include <QMargins>
#include <QPushButton>
#include <functional>
#include <optional>

#include "desktop/widgets/menu/menu_text_style.h"

namespace marovane::ui {

class LookFade;

// One item of a popup menu: a flat, square row at least 20 px high around its child, which runs
// its tap and then closes the menu. Children that ignore the pointer (labels) leave the press to
// the row. Its text style (the medium title in the window's text colour, which children without a
// colour of their own take) fades to a new theme over 200 ms. Screen readers hear it as an enabled
// button named after the text of its child.
class PopupMenuItem : public QPushButton {
  Q_OBJECT
 public:
  static constexpr int kMinHeight = 20;

  // Without padding of its own the child gets 16 px on the left and right.
  explicit PopupMenuItem(QWidget* child, std::function<void()> onTap = {}, std::optional<QMargins> padding = {},
                         QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  // Runs the tap, then closes the menu holding the item when it can be closed.
  virtual void handleTap();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The on-surface colour at 10 % while pressed or focused, 8 % while hovered, else none.
  static QColor overlayColor(const QPalette& palette, bool pressedOrFocused, bool hovered);

  // The text style as drawn now, and the fade that carries it to a new one.
  const MenuTextStyle& shownTextStyle() const { return shownStyle_; }
  LookFade* textFade() const { return textFade_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Whether the row is drawn as hovered beyond the pointer being over it.
  virtual bool highlighted() const { return false; }
  // Swaps the child (entries redraw their content this way).
  // `fillWidth` false keeps the child at its own width, at the start of the row.
  void setChild(QWidget* child, bool fillWidth = true);

 private:
  MenuTextStyle wantedTextStyle() const;
  // Fades to the wanted style when it changed; a hidden item takes it at once.
  void followTextStyle();
  void showTextStyle(double blend);

  QWidget* child_ = nullptr;
  std::function<void()> onTap_;
  LookFade* textFade_ = nullptr;
  MenuTextStyle fadeFrom_;
  MenuTextStyle fadeTo_;
  MenuTextStyle shownStyle_;
};

// A horizontal divider line of the given height.
class PopupMenuDivider : public QWidget {
  Q_OBJECT
 public:
  explicit PopupMenuDivider(double height, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace marovane::ui
