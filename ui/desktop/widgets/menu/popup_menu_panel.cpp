#include "desktop/widgets/menu/popup_menu_panel.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "desktop/widgets/menu/popup_menu_layout.h"

namespace marovane::ui {

namespace {
constexpr int kListPadding = 8;
constexpr double kCornerRadius = 8;

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }
}  // namespace

MenuPanel::MenuPanel(std::vector<QWidget*> items, std::optional<double> elevation, QWidget* parent)
    : QWidget(parent), items_(std::move(items)) {
  setMouseTracking(true);
  list_ = new QWidget();
  list_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(list_);
  column->setContentsMargins(0, kListPadding, 0, kListPadding);
  column->setSpacing(0);
  for (QWidget* item : items_) column->addWidget(item);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidget(list_);
  // The card paints the surface; the list and its viewport stay see-through.
  list_->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->viewport()->setMouseTracking(true);
  scroll_->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);

  const double level = elevation.value_or(kDefaultElevation);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(level * 2.5);
  shadow->setOffset(0, level / 3);
  shadow->setColor(QColor(0, 0, 0, isDark(palette()) ? 150 : 70));
  setGraphicsEffect(shadow);
}

QSize MenuPanel::sizeHint() const { return list_->sizeHint(); }

std::vector<QSize> MenuPanel::itemSizes() const {
  std::vector<QSize> sizes;
  sizes.reserve(items_.size());
  for (const QWidget* item : items_) sizes.push_back(item->size());
  return sizes;
}

QRect MenuPanel::listArea() const {
  QWidget* viewport = scroll_->viewport();
  return {viewport->mapTo(this, QPoint(0, 0)), viewport->size()};
}

void MenuPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette& colors = palette();
  const QColor surface = isDark(colors) ? colors.color(QPalette::Button) : colors.color(QPalette::Base);
  QColor edge = colors.color(QPalette::WindowText);
  edge.setAlphaF(isDark(colors) ? 0.16f : 0.08f);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
  painter.fillPath(card, surface);
  painter.setPen(QPen(edge, 1));
  painter.drawPath(card);
}

void MenuPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

PopupMenu::PopupMenu(std::vector<QWidget*> items, std::function<void()> onDismiss, QWidget* parent)
    : MenuPanel(std::move(items), std::nullopt, parent), onDismiss_(std::move(onDismiss)) {}

void PopupMenu::pop() {
  if (onDismiss_) onDismiss_();
}

PopupMenuOverlay::PopupMenuOverlay(QWidget* overlay, QRectF parentRect, std::vector<QWidget*> items)
    : MenuPanel(std::move(items), std::nullopt, overlay), parentRect_(parentRect) {
  overlay->installEventFilter(this);
  relayout();
}

void PopupMenuOverlay::setParentRect(QRectF parentRect) {
  parentRect_ = parentRect;
  relayout();
}

bool PopupMenuOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) relayout();
  return MenuPanel::eventFilter(watched, event);
}

bool PopupMenuOverlay::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) relayout();
  return MenuPanel::event(event);
}

void PopupMenuOverlay::relayout() {
  QWidget* overlay = parentWidget();
  if (overlay == nullptr) return;
  const QSizeF room = overlay->size();
  QSizeF panel = sizeHint();
  panel = panel.boundedTo(room);
  const QPointF at = layoutPopupMenu(subMenuPlacement(room, parentRect_, panel, {}));
  setGeometry(QRectF(at, panel).toRect());
}

}  // namespace marovane::ui
