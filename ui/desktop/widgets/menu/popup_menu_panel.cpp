#include "desktop/widgets/menu/popup_menu_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <mutex>

#include "desktop/widgets/menu/look_fade.h"
#include "desktop/widgets/menu/popup_menu_layout.h"

namespace marovane::ui {

namespace {
constexpr int kListPadding = 8;
constexpr double kCornerRadius = 8;

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

// Qt gives a plain widget no role of its own; a menu's panel is announced as the menu.
QAccessibleInterface* routeScopeAccessible(const QString&, QObject* object) {
  auto* panel = qobject_cast<MenuPanel*>(object);
  if (panel == nullptr || !panel->isRouteScope()) return nullptr;
  return new QAccessibleWidget(panel, QAccessible::PopupMenu);
}

void installRouteScopeAccessible() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(&routeScopeAccessible); });
}
}  // namespace

MenuPanel::MenuPanel(std::vector<QWidget*> items, std::optional<double> elevation, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), elevation_(elevation.value_or(kDefaultElevation)) {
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

  shadow_ = new QGraphicsDropShadowEffect(this);
  setGraphicsEffect(shadow_);
  lookFade_ = new LookFade(this, [this](double blend) { showLook(blend); });
  followLook();
}

void MenuPanel::markAsRouteScope(const QString& name) {
  installRouteScopeAccessible();
  routeScope_ = true;
  setAccessibleName(name);
}

MenuPanel::CardLook MenuPanel::wantedLook() const {
  const QPalette& colors = palette();
  const bool dark = isDark(colors);
  QColor edge = colors.color(QPalette::WindowText);
  edge.setAlphaF(dark ? 0.16f : 0.08f);
  return {.surface = dark ? colors.color(QPalette::Button) : colors.color(QPalette::Base),
          .edge = edge,
          .shadow = QColor(0, 0, 0, dark ? 150 : 70),
          .elevation = elevation_};
}

void MenuPanel::followLook() {
  const CardLook wanted = wantedLook();
  if (wanted == fadeTo_) return;  // there already, or on the way
  fadeTo_ = wanted;
  if (!isVisible()) {
    // Nobody saw the old look: a menu appears in full at once.
    lookFade_->stop();
    fadeFrom_ = wanted;
    showLook(1);
    return;
  }
  fadeFrom_ = shownLook_;
  lookFade_->restart();
}

void MenuPanel::showLook(double blend) {
  shownLook_ = {.surface = blendColor(fadeFrom_.surface, fadeTo_.surface, blend),
                .edge = blendColor(fadeFrom_.edge, fadeTo_.edge, blend),
                .shadow = blendColor(fadeFrom_.shadow, fadeTo_.shadow, blend),
                .elevation = blendValue(fadeFrom_.elevation, fadeTo_.elevation, blend)};
  shadow_->setBlurRadius(shownLook_.elevation * 2.5);
  shadow_->setOffset(0, shownLook_.elevation / 3);
  shadow_->setColor(shownLook_.shadow);
  update();
}

void MenuPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) followLook();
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
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
  painter.fillPath(card, shownLook_.surface);
  painter.setPen(QPen(shownLook_.edge, 1));
  painter.drawPath(card);
}

void MenuPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

PopupMenu::PopupMenu(std::vector<QWidget*> items, std::function<void()> onDismiss, QWidget* parent)
    : MenuPanel(std::move(items), std::nullopt, parent), onDismiss_(std::move(onDismiss)) {
  markAsRouteScope(QString());
}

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
