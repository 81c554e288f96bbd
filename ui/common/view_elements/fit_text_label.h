#pragma once

#include <QFont>
#include <QLabel>

namespace marovane::ui {

// The font, no larger than `font`, in which `text` fits `width` pixels on one line; at least one
// pixel high.
QFont fontToFit(const QFont& font, const QString& text, int width);

// A one-line label whose text shrinks its font to fit the label's width instead of eliding or
// widening the label.
class FitTextLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace marovane::ui
