#include "common/widgets/combo_box.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>

namespace marovane::ui {

namespace {
constexpr int kHeight = 42;
constexpr int kChevronSize = 20;
constexpr int kChevronMargin = 15;
constexpr int kItemFontPx = 15;
}  // namespace

ComboBox::ComboBox(QStringList keys, QStringList values, const QString& initialKey,
                   std::function<void(const QString&)> onChanged, bool enabled, QWidget* parent)
    : QComboBox(parent), keys_(std::move(keys)), values_(std::move(values)), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("ComboBox"));
  addItems(values_);
  const qsizetype at = keys_.indexOf(initialKey);
  const int index = at >= 0 && at < values_.size() ? int(at) : 0;
  if (!values_.isEmpty()) {
    setCurrentIndex(index);
    shown_ = values_.at(index);
  }
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  view()->setTextElideMode(Qt::ElideRight);
  QFont itemFont = view()->font();
  itemFont.setPixelSize(kItemFontPx);
  view()->setFont(itemFont);
  setEnabled(enabled);
  applyLook();
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int picked) { pick(picked); });
}

void ComboBox::pick(int index) {
  if (index < 0 || index >= values_.size()) return;
  const QString text = values_.at(index);
  if (currentIndex() != index) setCurrentIndex(index);
  if (text == shown_) return;
  shown_ = text;
  // Equal texts report the key of the first of them.
  const qsizetype first = values_.indexOf(text);
  if (onChanged_ && first >= 0 && first < keys_.size()) onChanged_(keys_.at(first));
}

// The theme's palette, as the window shows it. The box's own palette is fixed by its style sheet
// when the box is first styled, which may be before it joins the window.
QPalette ComboBox::themePalette() const { return window()->palette(); }

void ComboBox::applyLook() {
  const QScopedValueRollback restyling(styling_, true);
  const QPalette theme = themePalette();
  const QColor border = isEnabled() ? theme.color(QPalette::Mid) : QColor(0xD3, 0xD3, 0xD3);
  QColor text = theme.color(QPalette::WindowText);
  if (!isEnabled()) text.setAlphaF(0.6f);
  const QString look = QStringLiteral("QComboBox{border:1px solid %1;border-radius:8px;padding:0 %2px 0 12px;"
                                      "background:transparent;color:%3;font-size:%4px;}"
                                      "QComboBox::drop-down{border:none;width:%2px;}"
                                      "QComboBox::down-arrow{image:none;width:0;height:0;}")
                           .arg(border.name(QColor::HexArgb))
                           .arg(kChevronSize + kChevronMargin)
                           .arg(text.name(QColor::HexArgb))
                           .arg(kItemFontPx);
  if (look != styleSheet()) setStyleSheet(look);
}

void ComboBox::showEvent(QShowEvent* event) {
  // Shown, the box is in its window and takes the window's colours.
  applyLook();
  QComboBox::showEvent(event);
}

void ComboBox::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  // A style sheet changes the palette itself: only a change made from outside restyles.
  if (styling_) return;
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) applyLook();
}

void ComboBox::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  // The "expand" chevron at the right end.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor colour = themePalette().color(QPalette::WindowText);
  if (!isEnabled()) colour.setAlphaF(0.4f);
  painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QRectF box(width() - kChevronMargin - kChevronSize, (height() - kChevronSize) / 2.0, kChevronSize, kChevronSize);
  QPainterPath chevron;
  chevron.moveTo(box.left() + 5, box.top() + 8);
  chevron.lineTo(box.center().x(), box.top() + 13);
  chevron.lineTo(box.right() - 5, box.top() + 8);
  painter.drawPath(chevron);
}

}  // namespace marovane::ui
