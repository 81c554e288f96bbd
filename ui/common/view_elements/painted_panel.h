#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

namespace marovane::ui {

// `over` as it shows through `top`, as one opaque colour.
QColor opaqueOver(const QColor& top, const QColor& over);

// A rectangle with an optional fill and an optional one-pixel outline, its corners rounded by
// `radius`. Translucent colours are drawn as they show over the panel's window colour. A style
// sheet for the same look would bring the style-sheet engine into the window that shows it,
// and a translucent colour over a tall area makes the raster engine start threads to blend it.
class PaintedPanel : public QWidget {
  Q_OBJECT
 public:
  struct Look {
    std::optional<QColor> fill;
    std::optional<QColor> outline;
    qreal radius = 0;
  };

  explicit PaintedPanel(Look look, QWidget* parent = nullptr);

  const Look& look() const { return look_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look look_;
};

}  // namespace marovane::ui
