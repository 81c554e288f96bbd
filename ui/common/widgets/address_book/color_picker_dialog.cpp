#include "common/widgets/address_book/color_picker_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <memory>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"

namespace marovane::ui {

namespace {

constexpr int kSwatch = 36;
constexpr int kSwatchColumns = 6;
constexpr int kSliderGap = 30;

// A round swatch of the palette; the chosen one is ringed.
class Swatch : public QPushButton {
 public:
  Swatch(QColor color, QWidget* parent) : QPushButton(parent), color_(color) {
    setCheckable(true);
    setFixedSize(kSwatch, kSwatch);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(color.name(QColor::HexRgb));
  }
  const QColor& color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(rect()).adjusted(4, 4, -4, -4));
    if (isChecked()) {
      painter.setPen(QPen(color_.darker(140), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
  }

 private:
  QColor color_;
};

// The colour being chosen, as a filled box and its code.
class Preview : public QWidget {
 public:
  explicit Preview(QWidget* parent) : QWidget(parent) { setFixedSize(48, 24); }
  void setColor(const QColor& color) {
    color_ = color;
    setToolTip(color.name(QColor::HexRgb));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(color_);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  }

 private:
  QColor color_;
};

}  // namespace

const QList<QColor>& primaryColors() {
  static const QList<QColor> colors{
      QColor(0xF4, 0x43, 0x36), QColor(0xE9, 0x1E, 0x63), QColor(0x9C, 0x27, 0xB0), QColor(0x67, 0x3A, 0xB7),
      QColor(0x3F, 0x51, 0xB5), QColor(0x21, 0x96, 0xF3), QColor(0x03, 0xA9, 0xF4), QColor(0x00, 0xBC, 0xD4),
      QColor(0x00, 0x96, 0x88), QColor(0x4C, 0xAF, 0x50), QColor(0x8B, 0xC3, 0x4A), QColor(0xCD, 0xDC, 0x39),
      QColor(0xFF, 0xEB, 0x3B), QColor(0xFF, 0xC1, 0x07), QColor(0xFF, 0x98, 0x00), QColor(0xFF, 0x57, 0x22),
      QColor(0x79, 0x55, 0x48), QColor(0x60, 0x7D, 0x8B)};
  return colors;
}

HsvColorWheel::HsvColorWheel(QColor start, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("hsvColorWheel"));
  setMinimumSize(180, 210);
  value_ = new QSlider(Qt::Horizontal, this);
  value_->setRange(0, 255);
  value_->setAccessibleName(QStringLiteral("HSV value"));
  connect(value_, &QSlider::valueChanged, this, [this](int level) {
    valueLevel_ = level / 255.0;
    renderWheel();
    update();
    Q_EMIT colorChanged(color());
  });
  setColor(start);
}

QColor HsvColorWheel::color() const { return QColor::fromHsvF(float(hue_), float(saturation_), float(valueLevel_)); }

void HsvColorWheel::setColor(const QColor& color) {
  const QColor hsv = color.toHsv();
  // A grey has no hue of its own: the wheel keeps the one it had.
  if (hsv.hsvHueF() >= 0) hue_ = hsv.hsvHueF();
  saturation_ = hsv.hsvSaturationF();
  valueLevel_ = hsv.valueF();
  const QSignalBlocker quiet(value_);
  value_->setValue(qRound(valueLevel_ * 255));
  renderWheel();
  update();
}

QPointF HsvColorWheel::wheelCentre() const {
  const qreal radius = wheelRadius();
  return {width() / 2.0, radius + 2};
}

qreal HsvColorWheel::wheelRadius() const { return std::max(10.0, std::min(width(), height() - kSliderGap) / 2.0 - 2); }

QPointF HsvColorWheel::pointOf(qreal hue, qreal saturation) const {
  const qreal angle = hue * 2 * M_PI;
  const qreal distance = saturation * wheelRadius();
  return wheelCentre() + QPointF(distance * std::cos(angle), -distance * std::sin(angle));
}

void HsvColorWheel::resizeEvent(QResizeEvent*) {
  const qreal radius = wheelRadius();
  value_->setGeometry(int(wheelCentre().x() - radius), int(2 * radius + 10), int(2 * radius), 20);
  renderWheel();
}

void HsvColorWheel::renderWheel() {
  const int side = int(2 * wheelRadius());
  if (side <= 0) return;
  wheel_ = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
  wheel_.fill(Qt::transparent);
  const qreal radius = side / 2.0;
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(wheel_.scanLine(y));
    for (int x = 0; x < side; ++x) {
      const qreal dx = x + 0.5 - radius;
      const qreal dy = radius - (y + 0.5);
      const qreal distance = std::hypot(dx, dy);
      if (distance > radius) continue;
      qreal hue = std::atan2(dy, dx) / (2 * M_PI);
      if (hue < 0) hue += 1;
      line[x] = QColor::fromHsvF(float(hue), float(std::min(1.0, distance / radius)), float(valueLevel_)).rgba();
    }
  }
}

void HsvColorWheel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal radius = wheelRadius();
  painter.drawImage(QPointF(wheelCentre().x() - radius, wheelCentre().y() - radius), wheel_);
  const QPointF mark = pointOf(hue_, saturation_);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 3));
  painter.drawEllipse(mark, 6, 6);
  painter.setPen(QPen(QColor(0, 0, 0, 120), 1));
  painter.drawEllipse(mark, 7.5, 7.5);
}

void HsvColorWheel::mousePressEvent(QMouseEvent* event) {
  // Only a press on the wheel starts a choice; a drag may then leave it and keeps the rim.
  const QPointF offset = event->position() - wheelCentre();
  if (std::hypot(offset.x(), offset.y()) > wheelRadius()) return;
  dragging_ = true;
  pick(event->position());
}

void HsvColorWheel::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) pick(event->position());
}

void HsvColorWheel::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void HsvColorWheel::pick(QPointF at) {
  const QPointF offset = at - wheelCentre();
  const qreal distance = std::hypot(offset.x(), offset.y());
  qreal hue = std::atan2(-offset.y(), offset.x()) / (2 * M_PI);
  if (hue < 0) hue += 1;
  hue_ = hue;
  saturation_ = std::min(1.0, distance / wheelRadius());
  update();
  Q_EMIT colorChanged(color());
}

QCoro::Task<QColor> colorPickerDialog(OverlayDialogManager& dialogs, QColor start) {
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  auto chosen = std::make_shared<QColor>(start);
  auto future = dialogs.show<QColor>([=](std::function<void()>, DialogClose<QColor> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* kinds = new QHBoxLayout;
    auto* primary = new QPushButton(translate(QStringLiteral("Primary Color")), content);
    auto* wheelKind = new QPushButton(translate(QStringLiteral("HSV Color")), content);
    auto* kindGroup = new QButtonGroup(content);
    for (QPushButton* kind : {primary, wheelKind}) {
      kind->setCheckable(true);
      kind->setStyleSheet(QStringLiteral("QPushButton{border:1px solid #20463B;border-radius:6px;padding:4px 12px;}"
                                         "QPushButton:checked{background:#007459;color:white;border-color:#007459;}"));
      kindGroup->addButton(kind);
      kinds->addWidget(kind);
    }
    kinds->addStretch(1);
    auto* preview = new Preview(content);
    preview->setColor(start);
    kinds->addWidget(preview);
    column->addLayout(kinds);

    auto* pages = new QStackedWidget(content);
    auto* palette = new QWidget(pages);
    auto* grid = new QGridLayout(palette);
    grid->setSpacing(4);
    auto* swatches = new QButtonGroup(palette);
    swatches->setExclusive(true);
    const QList<QColor>& colors = primaryColors();
    for (int i = 0; i < colors.size(); ++i) {
      auto* swatch = new Swatch(colors.at(i), palette);
      swatch->setChecked(colors.at(i).rgb() == start.rgb());
      swatches->addButton(swatch);
      grid->addWidget(swatch, i / kSwatchColumns, i % kSwatchColumns);
    }
    auto* wheel = new HsvColorWheel(start, pages);
    pages->addWidget(palette);
    pages->addWidget(wheel);
    column->addWidget(pages);

    auto show = [chosen, preview](const QColor& color) {
      *chosen = color;
      preview->setColor(color);
    };
    QObject::connect(swatches, &QButtonGroup::buttonClicked, content, [show, wheel](QAbstractButton* button) {
      const QColor color = static_cast<Swatch*>(button)->color();
      show(color);
      wheel->setColor(color);
    });
    QObject::connect(wheel, &HsvColorWheel::colorChanged, content, [show, swatches](const QColor& color) {
      show(color);
      // A colour off the palette leaves no swatch ringed.
      swatches->setExclusive(false);
      for (QAbstractButton* button : swatches->buttons()) button->setChecked(static_cast<Swatch*>(button)->color().rgb() == color.rgb());
      swatches->setExclusive(true);
    });
    QObject::connect(primary, &QPushButton::clicked, pages, [pages] { pages->setCurrentIndex(0); });
    QObject::connect(wheelKind, &QPushButton::clicked, pages, [pages] { pages->setCurrentIndex(1); });
    primary->setChecked(true);

    auto ok = [close, chosen] { close(*chosen); };
    auto cancel = [close, start] { close(start); };
    auto* cancelButton = dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = cancel, .isOutline = true});
    auto* okButton = dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok});
    return new CustomAlertDialog(
        {.title = dialog_parts::title(translate(QStringLiteral("Change Color"))),
         .content = content,
         .actions = std::vector<QWidget*>{cancelButton, okButton},
         .maxContentWidth = dialog_parts::kDialogWidth,
         .onSubmit = ok,
         .onCancel = cancel,
         .dark = dark});
  });
  try {
    const std::optional<QColor> result = co_await future;
    co_return result.value_or(start);
  } catch (const DialogError&) {
    co_return start;
  }
}

}  // namespace marovane::ui
