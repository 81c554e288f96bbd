#include "desktop/widgets/remote_toolbar/toolbar_items.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QHoverEvent>
#include <QPainter>
#include <QPainterPath>

#include "base/follow_palette.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/menu_entry_sub_menu.h"
#include "desktop/widgets/menu/popup_menu_item.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/remote_toolbar/toolbar_icons.h"
#include "desktop/widgets/remote_toolbar/toolbar_theme.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

void menuDismissCallback(const std::weak_ptr<FFI>& ffi) {
  if (auto f = ffi.lock()) f->inputModel().refreshMousePos();
}

namespace {

class PointerTrack : public QObject {
 public:
  PointerTrack(QWidget* item, std::weak_ptr<FFI> ffi) : QObject(item), item_(item), ffi_(std::move(ffi)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == item_ && (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverEnter)) {
      if (auto f = ffi_.lock()) {
        const QPointF local = static_cast<QHoverEvent*>(event)->position();
        f->inputModel().setLastLocalPosition(item_->mapTo(item_->window(), local.toPoint()));
      }
    }
    return false;
  }

 private:
  QWidget* item_;
  std::weak_ptr<FFI> ffi_;
};

}  // namespace

void applyToolbarMenuPadding(const MenuEntries& entries) {
  // The widest entry's words end where the card's rounded edge begins to turn: they get twice the
  // room there that the boxes and words have at the start.
  const QMargins inset(toolbar_theme::menuPaddingX, 0, 2 * toolbar_theme::menuPaddingX, 0);
  for (const auto& entry : entries) {
    if (auto* button = dynamic_cast<MenuEntryButton*>(entry.get()); button && !button->padding) {
      button->padding = inset;
    } else if (auto* sub = dynamic_cast<MenuEntrySubMenu*>(entry.get()); sub && sub->padding.isNull()) {
      sub->padding = inset;
      applyToolbarMenuPadding(sub->children);
    }
  }
}

void trackPointer(QWidget* item, std::weak_ptr<FFI> ffi) {
  item->setAttribute(Qt::WA_Hover);
  item->installEventFilter(new PointerTrack(item, std::move(ffi)));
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

void IconMenuButton::setAlongColumn(bool column) {
  if (column_ == column) return;
  column_ = column;
  updateGeometry();
  placeIcon();
  update();
}

QRectF IconMenuButton::box() const {
  // In a column the margins turn with the bar, so neighbours keep the row's spacing.
  const int across = column_ ? look_.vMargin : look_.hMargin;
  const int along = column_ ? look_.hMargin : look_.vMargin;
  return QRectF(across, along, look_.width, 32);
}

QSize IconMenuButton::sizeHint() const {
  const QRectF b = box();
  return {look_.width + 2 * int(b.x()), 32 + 2 * int(b.y())};
}

void IconMenuButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF square = box();
  QPainterPath path;
  path.addRoundedRect(square, 8, 8);
  painter.fillPath(path, currentColor());
  if (!look_.icon && !look_.svg.isEmpty()) {
    const QPixmap& picture = picture_.get(look_.svg, Qt::white, 24, devicePixelRatioF());
    painter.drawPixmap(QPointF(square.center().x() - 12, square.center().y() - 12), picture);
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
  if (look_.icon) look_.icon->setGeometry(box().toRect());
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
  do {
    rebuildWanted_ = false;
    MenuEntries entries = co_await entries_();
    if (!self) co_return;
    QWidget* top = window();
    applyToolbarMenuPadding(entries);
    std::vector<QWidget*> items = buildMenuItems(entries, {.height = toolbar_theme::menuButtonHeight});
    for (QWidget* item : items) trackPointer(item, ffi_);
    const QPoint anchor = mapTo(top, QPoint(look().hMargin, height()));
    const QMarginsF position(anchor.x(), anchor.y(), top->width() - anchor.x(), top->height() - anchor.y());
    auto* route = new PopupMenuRoute(top, std::move(items), position, 8.0);
    shownMenu_ = route;
    MenuFuture closed = route->completion();
    // The entries live until the menu has closed: the items call back into them.
    co_await closed;
    if (!self) co_return;
  } while (rebuildWanted_);
  menuOpen_ = false;
}

QWidget* IconSubmenuButton::shownMenu() const { return shownMenu_.data(); }

void IconSubmenuButton::rebuild(const std::function<void()>& update) {
  if (update) update();
  if (!menuOpen_ || !shownMenu_ || !shownMenu_->canPop()) return;
  rebuildWanted_ = true;
  shownMenu_->pop();
}

namespace {

// A check box or radio button shown before the label. The box only shows the value: the press
// belongs to the row, which runs the dismiss step before the change.
MenuEntryButton::BuildLabel markedLabel(const QString& label, bool marked, bool radio) {
  return [label, marked, radio](const MenuTextStyle& style) -> QWidget* {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QAbstractButton* box = radio ? static_cast<QAbstractButton*>(new QRadioButton) : new QCheckBox;
    box->setChecked(marked);
    box->setEnabled(style != MenuEntryBase::disabledStyle());
    box->setFocusPolicy(Qt::NoFocus);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* text = new QLabel(label);
    applyTextStyle(text, style);
    row->addWidget(box);
    row->addWidget(text);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    return content;
  };
}

// The label and, after it, the icon as a button of its own. The icon lies inside the entry, so
// its press goes on to the entry (whose action knows to skip that press) and closes the menu.
QWidget* labelWithIcon(const QString& text, const TrailingIconButton& icon, const MenuTextStyle& style) {
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* label = new QLabel(text);
  applyTextStyle(label, style);
  auto* button = new QToolButton;
  button->setObjectName(QStringLiteral("TrailingIcon"));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  const int side = static_cast<int>(24 * icon.scale);
  const QString path = icon.svg.startsWith(QStringLiteral("assets/")) ? icon.svg
                                                                       : QStringLiteral("assets/%1.svg").arg(icon.svg);
  // In the entry's colour, else in the text colour of the menu it shows in.
  followPalette(button, QPalette::WindowText, [button, path, side, fixed = style.color](const QColor& text) {
    button->setIcon(QIcon(toolbarIcon(path, fixed.value_or(text), side, button->devicePixelRatioF())));
  });
  button->setIconSize(QSize(side, side));
  QObject::connect(button, &QToolButton::clicked, button, [button, action = icon.onPressed] {
    action();
    for (QWidget* w = button->parentWidget(); w; w = w->parentWidget()) {
      if (auto* item = qobject_cast<PopupMenuItem*>(w)) {
        item->handleTap();
        return;
      }
    }
  });
  row->addWidget(label);
  row->addWidget(button);
  return content;
}

std::shared_ptr<MenuEntryButton> entryButton(MenuEntryButton::BuildLabel label, std::function<void()> chosen,
                                             bool enabled) {
  auto entry = std::make_shared<MenuEntryButton>(std::move(label), std::move(chosen));
  entry->dismissOnClicked = true;
  if (!enabled) entry->enabled = std::make_shared<ObservableBool>(false);
  return entry;
}

}  // namespace

std::shared_ptr<MenuEntryBase> toolbarMenuButton(std::weak_ptr<FFI> ffi, const QString& label,
                                                 std::function<void()> onPressed, const QString& trailing,
                                                 std::optional<TrailingIconButton> trailingIcon) {
  const bool enabled = static_cast<bool>(onPressed);
  const QString text = trailing.isEmpty() ? label : label + QStringLiteral("    ") + trailing;
  MenuEntryButton::BuildLabel content;
  if (trailingIcon && trailingIcon->onPressed) {
    content = [text, icon = *trailingIcon](const MenuTextStyle& style) -> QWidget* {
      return labelWithIcon(text, icon, style);
    };
  } else {
    content = [text](const MenuTextStyle& style) -> QWidget* {
      auto* label = new QLabel(text);
      applyTextStyle(label, style);
      return label;
    };
  }
  return entryButton(std::move(content), [ffi, onPressed] {
    if (!onPressed) return;
    menuDismissCallback(ffi);
    onPressed();
  }, enabled);
}

std::shared_ptr<MenuEntryBase> ckbMenuButton(std::weak_ptr<FFI> ffi, const QString& label, bool value,
                                             std::function<void(bool)> onChanged) {
  const bool enabled = static_cast<bool>(onChanged);
  return entryButton(markedLabel(label, value, false), [ffi, value, onChanged] {
    if (!onChanged) return;
    menuDismissCallback(ffi);
    onChanged(!value);
  }, enabled);
}

std::shared_ptr<MenuEntryBase> rdoMenuButton(std::weak_ptr<FFI> ffi, const QString& label, bool selected,
                                             std::function<void()> onChosen, bool closeOnActivation) {
  const bool enabled = static_cast<bool>(onChosen);
  auto entry = entryButton(markedLabel(label, selected, true),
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
