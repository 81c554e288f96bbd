#include "desktop/widgets/menu/popup_menu_route.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "common/options/platform_flags.h"
#include "desktop/widgets/menu/popup_menu_layout.h"
#include "desktop/widgets/menu/popup_menu_panel.h"

namespace marovane::ui {

PopupMenuRoute::PopupMenuRoute(QWidget* overlay, std::vector<QWidget*> items, QMarginsF position,
                               std::optional<double> elevation)
    : QWidget(overlay), position_(position) {
  // Desktop windows have no safe area, so the menu may reach every edge of the window.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(tr("Dismiss"));
  panel_ = new MenuPanel(std::move(items), elevation, this);
  panel_->markAsRouteScope(popupMenuSemanticLabel(isMacOS || isIOS).value_or(QString()));
  panel_->installEventFilter(this);
  overlay->installEventFilter(this);
  setGeometry(overlay->rect());
  relayout();
  raise();
  show();
  setFocus(Qt::PopupFocusReason);
}

// The completion waits for the route to go: code awaiting the menu then runs after the chosen
// item's own action has returned, so it may drop the menu's entries safely.
PopupMenuRoute::~PopupMenuRoute() { completion_.complete(std::nullopt); }

void PopupMenuRoute::pop() {
  if (popped_) return;
  popped_ = true;
  hide();
  deleteLater();
}

bool PopupMenuRoute::isCurrent() const {
  if (popped_) return false;
  bool seenSelf = false;
  for (QObject* sibling : parent()->children()) {
    if (sibling == this) {
      seenSelf = true;
      continue;
    }
    auto* other = qobject_cast<PopupMenuRoute*>(sibling);
    if (seenSelf && other != nullptr && other->canPop()) return false;
  }
  return true;
}

bool PopupMenuRoute::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    relayout();
  } else if (watched == panel_ && event->type() == QEvent::LayoutRequest) {
    relayout();
  }
  return QWidget::eventFilter(watched, event);
}

void PopupMenuRoute::relayout() {
  const QSizeF room = size();
  const QSizeF panel = QSizeF(panel_->sizeHint()).boundedTo(room);
  PopupMenuPlacement placement{.overlay = room, .position = position_, .panel = panel, .padding = {}};
  placement.rightToLeft = layoutDirection() == Qt::RightToLeft;
  panel_->setGeometry(QRectF(layoutPopupMenu(placement), panel).toRect());
}

void PopupMenuRoute::mousePressEvent(QMouseEvent* event) {
  event->accept();
  pop();
}

void PopupMenuRoute::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    pop();
    return;
  }
  QWidget::keyPressEvent(event);
}

std::optional<QString> popupMenuSemanticLabel(bool applePlatform) {
  if (applePlatform) return std::nullopt;
  return PopupMenuRoute::tr("Popup menu");
}

MenuFuture showMenu(QWidget* context, std::vector<QWidget*> items, QMarginsF position,
                    std::optional<double> elevation) {
  auto* route = new PopupMenuRoute(context->window(), std::move(items), position, elevation);
  return route->completion();
}

}  // namespace marovane::ui
