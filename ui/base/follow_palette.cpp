#include "base/follow_palette.h"

#include <QEvent>
#include <QWidget>

namespace marovane::ui {

namespace {

// Watches one widget's palette for one role's colour.
class PaletteWatch : public QObject {
 public:
  PaletteWatch(QWidget* widget, QPalette::ColorRole role, std::function<void(const QColor&)> apply)
      : QObject(widget), widget_(widget), role_(role), apply_(std::move(apply)) {
    widget->installEventFilter(this);
    refresh();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::PaletteChange) refresh();
    return QObject::eventFilter(watched, event);
  }

 private:
  void refresh() {
    const QColor colour = widget_->palette().color(role_);
    // What is drawn from the colour may itself change the palette (a style sheet's polish):
    // only a new colour draws again.
    if (colour == shown_) return;
    shown_ = colour;
    apply_(colour);
  }

  QWidget* widget_;
  QPalette::ColorRole role_;
  std::function<void(const QColor&)> apply_;
  QColor shown_;
};

}  // namespace

void followPalette(QWidget* widget, QPalette::ColorRole role, std::function<void(const QColor&)> apply) {
  new PaletteWatch(widget, role, std::move(apply));
}

}  // namespace marovane::ui
