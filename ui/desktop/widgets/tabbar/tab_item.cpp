#include "desktop/widgets/tabbar/tab_item.h"

#include <QEnterEvent>
#include <QResizeEvent>
#include <QMouseEvent>
#include <QPainter>

#include "base/accessible_role.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

namespace {
constexpr int kLeading = 10;
constexpr int kTrailing = 5;
constexpr int kIconSize = 18;
constexpr int kIconGap = 5;
constexpr int kCloseGap = 10;
constexpr int kCloseSize = 18;
constexpr int kDividerInset = 10;

// The room a widget of the tab's owner takes: its size hint, or the size it was fixed at when
// it has no hint of its own (a badge that sizes itself); none while it is hidden.
QSize roomOf(const QWidget* widget) {
  if (widget == nullptr || widget->isHidden()) return {0, 0};
  QSize size = widget->sizeHint();
  if (!size.isValid()) size = widget->minimumSize();
  return size.expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

}  // namespace

TabItem::TabItem(MyTheme& theme, QString key, bool closable, QWidget* parent)
    : QWidget(parent), theme_(theme), key_(std::move(key)), closable_(closable) {
  setAccessibleRole(this, QAccessible::PageTab);
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  if (closable_) {
    close_ = new ActionIcon(theme, QString(), tabbar_icons::close(Qt::black), [this] {
      if (onClose) onClose();
    }, 14, kCloseSize, this);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->hide();
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TabItem::setContent(const QString& label, const std::optional<QIcon>& icon, const Look& look) {
  const bool sameIcon = icon_.has_value() == icon.has_value() && (!icon || icon_->cacheKey() == icon->cacheKey());
  if (hasContent_ && label == label_ && sameIcon && look == look_) return;
  hasContent_ = true;
  label_ = label;
  icon_ = icon;
  look_ = look;
  setObjectName(QStringLiteral("_Tab") + label_);
  setFixedHeight(look_.height);
  setToolTip(look_.tooltip ? label_ : QString());
  setAccessibleName(label_);
  setAccessibleChecked(this, look_.selected);
  // The label's weight follows the selection, so the width may change too.
  placeOwnerWidgets();
  updateGeometry();
  update();
}

bool TabItem::closeButtonVisible() const { return close_ != nullptr && close_->isVisible(); }

QFont TabItem::labelFont() const {
  QFont f = font();
  f.setWeight(look_.selected ? QFont::DemiBold : QFont::Normal);
  return f;
}

int TabItem::contentWidth() const {
  const int text = std::min(int(look_.maxLabelWidth), QFontMetrics(labelFont()).horizontalAdvance(label_) + 1);
  return (icon_ ? kIconSize + kIconGap : 0) + decorationWidth() + text + trailingWidth();
}

int TabItem::trailingWidth() const { return roomOf(trailing_).width(); }

void TabItem::setTrailing(QWidget* trailing) {
  delete trailing_;
  trailing_ = trailing;
  if (trailing_ != nullptr && trailing_->parentWidget() != this) trailing_->setParent(this);
  placeOwnerWidgets();
  updateGeometry();
  update();
}

int TabItem::decorationWidth() const { return roomOf(decoration_).width(); }

void TabItem::setDecoration(QWidget* decoration) {
  delete decoration_;
  decoration_ = decoration;
  if (decoration_ != nullptr && decoration_->parentWidget() != this) decoration_->setParent(this);
  placeOwnerWidgets();
  updateGeometry();
  update();
}

bool TabItem::event(QEvent* event) {
  // The decoration's own size or visibility moves the label.
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ChildAdded) {
    placeOwnerWidgets();
    updateGeometry();
    update();
  }
  return QWidget::event(event);
}

void TabItem::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeOwnerWidgets();
}

int TabItem::labelLeft() const { return kLeading + (icon_ ? kIconSize + kIconGap : 0) + decorationWidth(); }

int TabItem::labelWidth() const {
  return contentWidth() - (icon_ ? kIconSize + kIconGap : 0) - decorationWidth() - trailingWidth();
}

void TabItem::placeOwnerWidgets() {
  // Placed whenever the tab's size or content changes, not while painting: a tab that is not
  // painted (yet) still shows them beside its label.
  if (const QSize decorated = roomOf(decoration_); decorated.width() > 0) {
    decoration_->setGeometry(labelLeft() - decorated.width(), (height() - decorated.height()) / 2, decorated.width(),
                             decorated.height());
  }
  if (const QSize trailed = roomOf(trailing_); trailed.width() > 0) {
    trailing_->setGeometry(labelLeft() + labelWidth(), (height() - trailed.height()) / 2, trailed.width(),
                           trailed.height());
  }
}

QSize TabItem::sizeHint() const {
  // Room for the close button is kept so the tab does not jump when it appears.
  const int close = closable_ ? kCloseGap + kCloseSize : 0;
  return {kLeading + contentWidth() + close + kTrailing + 1, look_.height};
}

QString TabItem::elidedLabel() const {
  return QFontMetrics(labelFont()).elidedText(label_, Qt::ElideRight, int(look_.maxLabelWidth));
}

void TabItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const TabbarTheme& colors = theme_.current().tabbar;
  if (look_.selected) {
    painter.fillRect(rect().adjusted(0, 0, -1, 0), colors.selectedTabBackgroundColor);
    if (look_.selectedBorderColor) painter.fillRect(QRect(0, height() - 2, width() - 1, 2), *look_.selectedBorderColor);
  }
  if (icon_) {
    const QColor tint = look_.selected ? colors.selectedTabIconColor : colors.unselectedTabIconColor;
    const QPixmap pixmap = tintedPixmap(*icon_, kIconSize, tint, devicePixelRatioF());
    painter.drawPixmap(QRect(kLeading, (height() - kIconSize) / 2, kIconSize, kIconSize), pixmap);
  }
  painter.setFont(labelFont());
  painter.setPen(look_.selected ? colors.selectedTextColor : colors.unselectedTextColor);
  painter.drawText(QRect(labelLeft(), 0, labelWidth(), height()), Qt::AlignCenter, elidedLabel());
  if (look_.divider) {
    painter.fillRect(QRect(width() - 1, kDividerInset, 1, height() - 2 * kDividerInset), colors.dividerColor);
  }
}

void TabItem::enterEvent(QEnterEvent* event) {
  if (close_ != nullptr) {
    close_->move(kLeading + contentWidth() + kCloseGap, (height() - kCloseSize) / 2);
    close_->show();
  }
  QWidget::enterEvent(event);
}

void TabItem::leaveEvent(QEvent* event) {
  if (close_ != nullptr) close_->hide();
  QWidget::leaveEvent(event);
}

void TabItem::mousePressEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::RightButton) {
    if (onSecondaryPress) onSecondaryPress(event->globalPosition().toPoint());
    return;
  }
  if (event->button() == Qt::LeftButton && onTap) onTap();
}

}  // namespace marovane::ui
