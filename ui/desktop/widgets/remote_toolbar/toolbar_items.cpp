#include "desktop/widgets/remote_toolbar/toolbar_items.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/remote_toolbar/toolbar_icons.h"
#include "desktop/widgets/remote_toolbar/toolbar_theme.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

void menuDismissCallback(const std::weak_ptr<FFI>& ffi) {
  if (auto f = ffi.lock()) f->inputModel().refreshMousePos();
}

IconMenuButton::IconMenuButton(IconMenuLook look, QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (look_.onPressed) look_.onPressed();
  });
  setLook(std::move(look));
}

void IconMenuButton::setLook(IconMenuLook look) {
  if (look_.icon && look_.icon != look.icon) look_.icon->deleteLater();
  look_ = std::move(look);
  setToolTip(look_.tooltip);
  setAccessibleName(look_.tooltip);
  if (look_.icon) {
    look_.icon->setParent(this);
    look_.icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    look_.icon->show();
  }
  updateGeometry();
  placeIcon();
  update();
}

QSize IconMenuButton::sizeHint() const { return {look_.width + 2 * look_.hMargin, 32 + 2 * look_.vMargin}; }

void IconMenuButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(look_.hMargin, look_.vMargin, look_.width, 32);
  QPainterPath path;
  path.addRoundedRect(box, 8, 8);
  painter.fillPath(path, currentColor());
  if (!look_.icon && !look_.svg.isEmpty()) {
    const QPixmap picture = toolbarIcon(look_.svg, Qt::white, 24, devicePixelRatioF());
    painter.drawPixmap(QPointF(box.center().x() - 12, box.center().y() - 12), picture);
  }
}

void IconMenuButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  update();
}

void IconMenuButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  update();
}

void IconMenuButton::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  placeIcon();
}

void IconMenuButton::placeIcon() {
  if (look_.icon) look_.icon->setGeometry(look_.hMargin, look_.vMargin, look_.width, 32);
}

IconSubmenuButton::IconSubmenuButton(std::weak_ptr<FFI> ffi, Entries entries, const QString& tooltip,
                                     const QString& svg, QWidget* icon, int width, QWidget* parent)
    : IconMenuButton({.svg = svg,
                      .icon = icon,
                      .tooltip = tooltip,
                      .color = toolbar_theme::accent(),
                      .hoverColor = toolbar_theme::accent(),
                      .width = width},
                     parent),
      ffi_(std::move(ffi)),
      entries_(std::move(entries)) {
  connect(this, &QAbstractButton::clicked, this, [this] { open(); });
}

QCoro::Task<void> IconSubmenuButton::open() {
  if (menuOpen_ || !entries_) co_return;
  menuOpen_ = true;
  QPointer<IconSubmenuButton> self(this);
  MenuEntries entries = co_await entries_();
  if (!self) co_return;
  QWidget* top = window();
  auto* items = new std::vector<QWidget*>(buildMenuItems(entries, {}));
  const QPoint anchor = mapTo(top, QPoint(look().hMargin, height()));
  const QMarginsF position(anchor.x(), anchor.y(), top->width() - anchor.x(), top->height() - anchor.y());
  MenuFuture closed = showMenu(top, std::move(*items), position, 8.0);
  delete items;
  // The entries live until the menu has closed: the items call back into them.
  co_await closed;
  if (self) menuOpen_ = false;
}

namespace {

std::shared_ptr<MenuEntryButton> entryButton(const QString& label, std::function<void()> chosen, bool enabled) {
  auto entry = std::make_shared<MenuEntryButton>(label, std::move(chosen));
  entry->dismissOnClicked = true;
  if (!enabled) entry->enabled = std::make_shared<ObservableBool>(false);
  return entry;
}

}  // namespace

std::shared_ptr<MenuEntryBase> toolbarMenuButton(std::weak_ptr<FFI> ffi, const QString& label,
                                                 std::function<void()> onPressed, const QString& trailing) {
  const bool enabled = static_cast<bool>(onPressed);
  const QString text = trailing.isEmpty() ? label : label + QStringLiteral("    ") + trailing;
  return entryButton(text, [ffi, onPressed] {
    if (!onPressed) return;
    menuDismissCallback(ffi);
    onPressed();
  }, enabled);
}

std::shared_ptr<MenuEntryBase> ckbMenuButton(std::weak_ptr<FFI> ffi, const QString& label, bool value,
                                             std::function<void(bool)> onChanged) {
  const bool enabled = static_cast<bool>(onChanged);
  return entryButton((value ? QStringLiteral("\u2611 ") : QStringLiteral("\u2610 ")) + label, [ffi, value, onChanged] {
    if (!onChanged) return;
    menuDismissCallback(ffi);
    onChanged(!value);
  }, enabled);
}

std::shared_ptr<MenuEntryBase> rdoMenuButton(std::weak_ptr<FFI> ffi, const QString& label, bool selected,
                                             std::function<void()> onChosen, bool closeOnActivation) {
  const bool enabled = static_cast<bool>(onChosen);
  auto entry = entryButton((selected ? QStringLiteral("\u25C9 ") : QStringLiteral("\u25CB ")) + label,
                           [ffi, onChosen, closeOnActivation] {
                             if (!onChosen) return;
                             if (closeOnActivation) menuDismissCallback(ffi);
                             onChosen();
                           },
                           enabled);
  entry->dismissOnClicked = closeOnActivation;
  return entry;
}

}  // namespace marovane::ui
