#pragma once

#include <QLabel>

namespace marovane::ui {

// A one-line plain-text label that cuts its text with an ellipsis to its width. The text stays
// whole for screen readers; only the drawing is cut.
class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;
  // What is drawn at the label's width.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace marovane::ui
