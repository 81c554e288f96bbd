#include "desktop/widgets/remote_toolbar/global_monitors_picture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "desktop/widgets/remote_toolbar/toolbar_theme.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

GlobalMonitorsPicture::GlobalMonitorsPicture(std::weak_ptr<FFI> ffi, QColor highlight, QWidget* parent)
    : QWidget(parent), ffi_(std::move(ffi)), highlight_(highlight) {}

int GlobalMonitorsPicture::refresh(int currentDisplay) {
  current_ = currentDisplay;
  width_ = 0;
  if (auto f = ffi_.lock()) {
    if (auto rect = f->ffiModel().pi().globalDisplaysRect(); rect && rect->height() > 0) {
      const double s = 32 / rect->height() * 0.75;
      const double c = (32 - rect->height() * s) / 2;
      width_ = static_cast<int>(std::ceil(rect->width() * s + 2 * c));
    }
  }
  setVisible(width_ > 0);
  setFixedWidth(width_);
  update();
  return width_;
}

void GlobalMonitorsPicture::paintEvent(QPaintEvent*) {
  auto f = ffi_.lock();
  if (!f) return;
  const auto& pi = f->ffiModel().pi();
  const auto rect = pi.globalDisplaysRect();
  if (!rect || rect->height() <= 0) return;
  const double s = 32 / rect->height() * 0.75;
  const double c = (32 - rect->height() * s) / 2;
  const double top0 = (height() - (rect->height() * s + 2 * c)) / 2;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  int i = 0;
  for (const auto& display : pi.displays()) {
    const double d = display.scale > 1.0 ? display.scale : 1.0;
    const double w = std::trunc(display.width / d) * s;
    const double h = std::trunc(display.height / d) * s;
    const QRectF box((display.x - rect->left()) * s + c, (display.y - rect->top()) * s + c + top0, w, h);
    const bool current = i == current_;
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(current ? highlight_ : QColor(Qt::white));
    painter.drawRect(box);
    QFont font = painter.font();
    font.setWeight(QFont::Bold);
    font.setPixelSize(std::max(1, static_cast<int>(std::min(w, h) * 0.65)));
    painter.setFont(font);
    painter.setPen(current ? QColor(Qt::white) : toolbar_theme::inactiveColor());
    painter.drawText(box, Qt::AlignCenter, QString::number(i + 1));
    ++i;
  }
}

}  // namespace marovane::ui
