#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <optional>
#include <variant>

namespace marovane::ui {

// `over` as it shows through `top`, as one opaque colour.
QColor opaqueOver(const QColor& top, const QColor& over);

// A rectangle with an optional fill and an optional one-pixel outline, its corners rounded by
// `radius`. Colours are read when the panel paints, so they follow a change of theme, and
// translucent ones are drawn as they show over the panel's window colour. A style sheet for the
// same look would bring the style-sheet engine into the window that shows it, and a translucent
// colour over a tall area makes the raster engine start threads to blend it.
class PaintedPanel : public QWidget {
  Q_OBJECT
 public:
  // A fixed colour, or a colour of the panel's palette.
  using Colour = std::variant<QColor, QPalette::ColorRole>;

  struct Look {
    std::optional<Colour> fill;
    std::optional<Colour> outline;
    qreal radius = 0;
  };

  explicit PaintedPanel(Look look, QWidget* parent = nullptr);

  const Look& look() const { return look_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor shown(const Colour& colour) const;

  Look look_;
};

}  // namespace marovane::ui
