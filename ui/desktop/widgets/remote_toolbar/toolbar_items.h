#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "desktop/widgets/menu/menu_entry_base.h"
#include "desktop/widgets/remote_toolbar/toolbar_icons.h"
#include "desktop/widgets/remote_toolbar/toolbar_menu_records.h"

namespace marovane::ui {

class FFI;
class PopupMenuRoute;

// The dismiss step of every toolbar menu entry: the remote pointer goes where the local one is.
void menuDismissCallback(const std::weak_ptr<FFI>& ffi);
// Records every hover position over a menu item as the input model's last local position (in
// window coordinates), so that the dismiss step moves the remote pointer where the user clicked.
void trackPointer(QWidget* item, std::weak_ptr<FFI> ffi);

// The toolbar's menu style: entries and submenus without padding of their own sit 6 px inside the
// card's left edge and 12 px inside its right edge.
void applyToolbarMenuPadding(const MenuEntries& entries);

struct IconMenuLook {
  QString svg{};               // picture path, tinted white
  QWidget* icon = nullptr;     // drawn instead of the picture when given
  QString tooltip{};           // translated
  QColor color{};
  QColor hoverColor{};
  std::function<void()> onPressed{};
  int hMargin = 2;
  int vMargin = 6;
  int width = 32;
};

// A toolbar icon button: a 32-high rounded box in its colour (the hover colour under the
// pointer) with a white picture.
class IconMenuButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit IconMenuButton(IconMenuLook look, QWidget* parent = nullptr);
  void setLook(IconMenuLook look);
  const IconMenuLook& look() const { return look_; }
  QSize sizeHint() const override;
  // Standing in a column (a side edge), the horizontal and vertical margins trade places.
  void setAlongColumn(bool column);
  QColor currentColor() const { return underMouse() ? look_.hoverColor : look_.color; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeIcon();
  QRectF box() const;
  IconMenuLook look_;
  bool column_ = false;
  ToolbarPicture picture_;
};

// A toolbar icon in the accent colour that opens a menu; its entries are built each time it
// opens (the getter may wait for the session).
class IconSubmenuButton : public IconMenuButton {
  Q_OBJECT
 public:
  using Entries = std::function<QCoro::Task<MenuEntries>()>;
  IconSubmenuButton(std::weak_ptr<FFI> ffi, Entries entries, const QString& tooltip, const QString& svg,
                    QWidget* icon = nullptr, int width = 32, QWidget* parent = nullptr);

  // Builds the entries and opens the menu under the button.
  QCoro::Task<void> open();
  bool menuOpen() const { return menuOpen_; }
  // The entries built each time the menu opens.
  void setEntries(Entries entries) { entries_ = std::move(entries); }
  // Runs the update, then builds the open menu's entries afresh at the same place, so an entry can
  // show the state it just changed; nothing more while no menu is open.
  void rebuild(const std::function<void()>& update = {});
  // The open menu; null while none is.
  QWidget* shownMenu() const;

 private:
  std::weak_ptr<FFI> ffi_;
  Entries entries_;
  bool menuOpen_ = false;
  bool rebuildWanted_ = false;
  QPointer<PopupMenuRoute> shownMenu_;
};

// The toolbar's menu entries. Each runs the dismiss step before its handler (a radio only when
// it closes the menu); without a handler the entry is disabled.
// A trailing icon lies inside the entry: its press runs the icon's action and then the entry's own.
std::shared_ptr<MenuEntryBase> toolbarMenuButton(std::weak_ptr<FFI> ffi, const QString& label,
                                                 std::function<void()> onPressed, const QString& trailing = {},
                                                 std::optional<TrailingIconButton> trailingIcon = std::nullopt);
std::shared_ptr<MenuEntryBase> ckbMenuButton(std::weak_ptr<FFI> ffi, const QString& label, bool value,
                                             std::function<void(bool)> onChanged);
std::shared_ptr<MenuEntryBase> rdoMenuButton(std::weak_ptr<FFI> ffi, const QString& label, bool selected,
                                             std::function<void()> onChosen, bool closeOnActivation = true);

}  // namespace marovane::ui
