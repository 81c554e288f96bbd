#include "desktop/widgets/remote_toolbar/percent_thumb_slider.h"

#include <QPainter>
#include <algorithm>
#include <QStyleOptionSlider>

namespace marovane::ui {

namespace {

constexpr int kThumbWidth = 52;
constexpr int kThumbHeight = 24;
constexpr int kThumbRadius = 4;
constexpr int kTextWidth = 48;
constexpr int kFontPixels = 12;

}  // namespace

PercentThumbSlider::PercentThumbSlider(std::function<int(double)> label, QString unit, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), label_(std::move(label)), unit_(std::move(unit)) {
  setMinimumHeight(kThumbHeight);
}

QString PercentThumbSlider::thumbText() const {
  const int span = maximum() - minimum();
  const double pos = exact_ ? *exact_ : (span > 0 ? double(value() - minimum()) / span : 0.0);
  return QString::number(label_(pos)) + unit_;
}

void PercentThumbSlider::setExactPosition(std::optional<double> pos) {
  exact_ = pos;
  update();
}

QSize PercentThumbSlider::sizeHint() const { return QSize(QSlider::sizeHint().width(), kThumbHeight); }

void PercentThumbSlider::paintEvent(QPaintEvent*) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  QPainter painter(this);
  option.subControls = QStyle::SC_SliderGroove;
  style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);

  option.subControls = QStyle::SC_SliderHandle;
  const QPoint centre = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).center();
  QRect thumb(0, 0, kThumbWidth, kThumbHeight);
  thumb.moveCenter(QPoint(std::clamp(centre.x(), kThumbWidth / 2, std::max(kThumbWidth / 2, width() - kThumbWidth / 2)),
                          height() / 2));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isEnabled() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Disabled, QPalette::Button));
  painter.drawRoundedRect(thumb, kThumbRadius, kThumbRadius);

  QFont font = painter.font();
  font.setPixelSize(kFontPixels);
  font.setWeight(QFont::DemiBold);
  painter.setFont(font);
  painter.setPen(Qt::white);
  QRect text(0, 0, kTextWidth, kThumbHeight);
  text.moveCenter(thumb.center());
  painter.drawText(text, Qt::AlignCenter, thumbText());
}

}  // namespace marovane::ui
