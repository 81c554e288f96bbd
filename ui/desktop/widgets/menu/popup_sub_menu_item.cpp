#include "desktop/widgets/menu/popup_sub_menu_item.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "desktop/widgets/menu/menu_entry_sub_menu.h"
#include "desktop/widgets/menu/menu_navigation.h"
#include "desktop/widgets/menu/popup_menu_panel.h"

namespace marovane::ui {

namespace {

constexpr int kEntryHeight = 20;
constexpr double kIconSize = 24;
// Room the arrow needs beyond the label: the desktop tap target (40) with the compact density's
// horizontal adjustment (-8), less the icon itself; the right padding grows by half of it.
constexpr int kArrowAllowance = 40 - 8 - static_cast<int>(kIconSize);

// A right-pointing chevron in the colour of unselected controls, grey when disabled.
class ArrowIndicator : public QWidget {
 public:
  ArrowIndicator(double scale, std::shared_ptr<ObservableBool> enabled) : enabled_(std::move(enabled)) {
    const int side = static_cast<int>(kIconSize * scale);
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(enabled_.get(), &ObservableBool::changed, this, [this] { update(); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = palette().color(QPalette::WindowText);
    if (enabled_->value()) {
      color.setAlphaF(0.6f);
    } else {
      color = QColor(Qt::gray);
    }
    const double s = width() / kIconSize;  // drawn on the 24-unit grid of an icon
    QPainterPath chevron;
    chevron.moveTo(10 * s, 7 * s);
    chevron.lineTo(15 * s, 12 * s);
    chevron.lineTo(10 * s, 17 * s);
    painter.setPen(QPen(color, 1.8 * std::max(s, 0.8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
  }

 private:
  std::shared_ptr<ObservableBool> enabled_;
};

QRectF rectIn(QWidget* widget, QWidget* overlay) { return {QPointF(widget->mapTo(overlay, QPoint(0, 0))), widget->size()}; }

MenuPanel* enclosingPanel(QWidget* widget) {
  for (QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* panel = qobject_cast<MenuPanel*>(w)) return panel;
  }
  return nullptr;
}

}  // namespace

// The open sub-menu: its panel beside the item, the scope that lets a choice inside it close the
// whole menu, Escape, and a watcher of the pointer that lets every event through.
class SubmenuLayer : public PopupMenuOverlay, public SubmenuScope {
 public:
  SubmenuLayer(QWidget* overlay, PopupSubMenuItem* item, std::vector<QWidget*> items)
      : PopupMenuOverlay(overlay, rectIn(item, overlay), std::move(items)), item_(item) {
    setFocusPolicy(Qt::NoFocus);
    qApp->installEventFilter(this);
    raise();
    show();
    setFocus(Qt::PopupFocusReason);
  }
  ~SubmenuLayer() override { qApp->removeEventFilter(this); }

  // Closes the panel; it no longer watches the pointer even before it is deleted.
  void retire() {
    qApp->removeEventFilter(this);
    item_.clear();
    hide();
    deleteLater();
  }

  void dismissFromScope() override {
    if (item_) item_->dismissSubmenu();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && item_) {
      event->accept();
      item_->dismissSubmenu();
      return;
    }
    PopupMenuOverlay::keyPressEvent(event);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) return PopupMenuOverlay::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* overlay = parentWidget();
    if (widget == nullptr || overlay == nullptr || !item_ || widget->window() != overlay->window()) return false;
    switch (event->type()) {
      case QEvent::MouseMove:
        watchMove(overlay->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()));
        break;
      case QEvent::MouseButtonPress:
        watchPress(overlay->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()));
        break;
      case QEvent::Leave:
        if (widget->isWindow()) item_->cancelHoverTimer();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // The visible item list of the menu that holds the item, in overlay coordinates.
  QRectF parentMenuArea() const {
    MenuPanel* panel = enclosingPanel(item_);
    if (panel == nullptr) return {};
    return QRectF(QRect(panel->mapTo(parentWidget(), panel->listArea().topLeft()), panel->listArea().size()));
  }

  bool overOtherPartOfParent(QPointF at) const {
    if (geometry().contains(at.toPoint())) return false;
    return parentMenuArea().contains(at) && !rectIn(item_, parentWidget()).contains(at);
  }

  void watchMove(QPointF at) {
    if (!overOtherPartOfParent(at)) {
      item_->cancelHoverTimer();
    } else if (!item_->hoverTimerPending()) {
      item_->startHoverTimer(PopupSubMenuItem::kCloseDelay, &PopupSubMenuItem::closeSubmenu);
    }
  }

  void watchPress(QPointF at) {
    if (overOtherPartOfParent(at)) item_->closeSubmenu();
  }

  QPointer<PopupSubMenuItem> item_;
};

MenuEntrySubMenu::MenuEntrySubMenu(QString label, MenuEntries children, QMargins padding, double indicatorScale)
    : label(std::move(label)), children(std::move(children)), padding(padding), indicatorScale(indicatorScale) {}

std::vector<QWidget*> MenuEntrySubMenu::build(const MenuConfig& config, const MenuHost& host) {
  if (!enabled) enabled = std::make_shared<ObservableBool>(true);
  const QMargins widened = padding + QMargins(0, 0, kArrowAllowance / 2, 0);

  auto* row = new QWidget();
  row->setFixedHeight(kEntryHeight);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* text = new QLabel(label);
  applyTextStyle(text, isEnabled() ? enabledStyle() : disabledStyle());
  layout->addWidget(text, 1, Qt::AlignLeft | Qt::AlignVCenter);
  layout->addWidget(new ArrowIndicator(indicatorScale, enabled), 0, Qt::AlignRight | Qt::AlignVCenter);
  QObject::connect(enabled.get(), &ObservableBool::changed, text,
                   [text](bool on) { applyTextStyle(text, on ? enabledStyle() : disabledStyle()); });

  auto* item = new PopupSubMenuItem(row, enabled, children, config, host);
  static_cast<QHBoxLayout*>(item->layout())->setContentsMargins(widened);
  if (config.entryWidth) item->setFixedWidth(static_cast<int>(*config.entryWidth));
  return {item};
}

PopupSubMenuItem::PopupSubMenuItem(QWidget* row, std::shared_ptr<ObservableBool> enabled, MenuEntries children,
                                   MenuConfig config, MenuHost host)
    : PopupMenuItem(row, {}, QMargins()),
      enabled_(std::move(enabled)),
      children_(std::move(children)),
      config_(std::move(config)),
      host_(std::move(host)) {
  setFocusPolicy(Qt::NoFocus);
  setFixedHeight(kEntryHeight);
  setEnabled(enabled_->value());
  connect(enabled_.get(), &ObservableBool::changed, this, [this](bool on) {
    setEnabled(on);
    if (!on) cancelHoverTimer();
  });
}

PopupSubMenuItem::~PopupSubMenuItem() {
  cancelHoverTimer();
  delete layer_.data();
}

PopupMenuOverlay* PopupSubMenuItem::submenuPanel() const { return layer_.data(); }

void PopupSubMenuItem::handleTap() {
  if (enabled_->value()) openSubmenu();
}

void PopupSubMenuItem::enterEvent(QEnterEvent* event) {
  PopupMenuItem::enterEvent(event);
  hoverTrigger(true);
}

void PopupSubMenuItem::leaveEvent(QEvent* event) {
  PopupMenuItem::leaveEvent(event);
  hoverTrigger(false);
}

void PopupSubMenuItem::hoverTrigger(bool entered) {
  if (submenuOpen() || !enabled_->value()) return;
  cancelHoverTimer();
  if (entered) startHoverTimer(kOpenDelay, &PopupSubMenuItem::openSubmenu);
}

void PopupSubMenuItem::startHoverTimer(std::chrono::milliseconds delay, void (PopupSubMenuItem::*step)()) {
  cancelHoverTimer();
  hoverPending_ = true;
  const std::uint64_t generation = hoverGeneration_;
  QPointer<PopupSubMenuItem> self(this);
  config_.clock.later(delay, [self, generation, step] {
    // A cancelled or replaced step finds a newer generation and does nothing.
    if (!self || self->hoverGeneration_ != generation) return;
    self->hoverPending_ = false;
    (self.data()->*step)();
  });
}

void PopupSubMenuItem::cancelHoverTimer() {
  ++hoverGeneration_;
  hoverPending_ = false;
}

void PopupSubMenuItem::openSubmenu() {
  cancelHoverTimer();
  if (!isVisible() || !enabled_->value() || children_.empty() || submenuOpen()) return;
  MenuRouteScope* route = menuRouteOf(this);
  if (route != nullptr && !route->isCurrent()) return;
  QWidget* overlay = route != nullptr ? route->overlayWidget() : window();
  layer_ = new SubmenuLayer(overlay, this, buildMenuItems(children_, config_, host_));
  update();
}

void PopupSubMenuItem::closeSubmenu() {
  cancelHoverTimer();
  if (!submenuOpen()) return;
  SubmenuLayer* layer = layer_.data();
  layer_.clear();
  const bool hadFocus = layer->isAncestorOf(QApplication::focusWidget()) || layer->hasFocus();
  layer->retire();
  if (hadFocus) {
    if (MenuRouteScope* route = menuRouteOf(this)) route->overlayWidget()->setFocus(Qt::PopupFocusReason);
  }
  update();
}

void PopupSubMenuItem::dismissSubmenu() {
  closeSubmenu();
  MenuRouteScope* route = menuRouteOf(this);
  if (route != nullptr && route->isCurrent() && route->canPop()) route->pop();
}

}  // namespace marovane::ui
