#pragma once

#include <QIcon>
#include <QToolButton>
#include <functional>

namespace marovane::ui {

class MyTheme;

// A square icon button of the tab bar: the icon centred in its box, the tab bar's hover
// colour behind it while the pointer is over it, grey when it has no tap handler.
class ActionIcon : public QToolButton {
  Q_OBJECT
 public:
  ActionIcon(MyTheme& theme, const QString& tooltip, QIcon icon, std::function<void()> onTap, int iconSize, int boxSize,
             QWidget* parent = nullptr);

  // Receives the pointer's global position when pressed.
  std::function<void(QPoint)> onPress;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  MyTheme& theme_;
  QIcon icon_;
  std::function<void()> onTap_;
  int iconSize_;
};

// Paints the icon's pixmap in one colour, keeping its shape.
QPixmap tintedPixmap(const QIcon& icon, int size, const QColor& color, qreal devicePixelRatio);

}  // namespace marovane::ui
