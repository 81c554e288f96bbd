#pragma once

#include <QMargins>
#include <QPushButton>
#include <functional>
#include <optional>

namespace marovane::ui {

// One item of a popup menu: a flat, square row at least 20 px high around its child, which runs
// its tap and then closes the menu. Children that ignore the pointer (labels) leave the press to
// the row.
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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Whether the row is drawn as hovered beyond the pointer being over it.
  virtual bool highlighted() const { return false; }
  // Swaps the child (entries redraw their content this way).
  void setChild(QWidget* child);

 private:
  QWidget* child_ = nullptr;
  std::function<void()> onTap_;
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
