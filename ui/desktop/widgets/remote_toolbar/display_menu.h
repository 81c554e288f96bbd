#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "desktop/widgets/menu/menu_entry_base.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "desktop/widgets/remote_toolbar/window_screen.h"

class QWidget;

namespace marovane::ui {

class FFI;
class ResolutionsMenu;
class ScreenAdjustor;

// The toolbar's "Display Settings" button: its menu holds everything about how the peer's screen
// is shown and streamed (window fit, view style with the custom zoom, scrolling, image quality,
// codec, resolution, virtual displays, cursor and display toggles, privacy mode). The entries are
// read afresh from the session every time the menu is built; a choice that must show more
// (switching to custom zoom, another scroll style) builds the open menu again in place.
class DisplayMenuButton : public IconMenuButton {
  Q_OBJECT
 public:
  // `page`: the session's page, whose size the window fit measures; `setFullscreen`: the
  // toolbar's full-screen switch.
  DisplayMenuButton(QPointer<QWidget> page, QString peerId, std::shared_ptr<FFI> ffi,
                    std::function<void(bool)> setFullscreen, WindowScreenSource screenSource = {},
                    QWidget* parent = nullptr);
  ~DisplayMenuButton() override;

  // Opens the menu under the button; nothing when it is open.
  QCoro::Task<void> open();
  // Builds the open menu again where it is.
  QCoro::Task<void> rebuild();
  bool menuOpen() const { return route_ != nullptr; }
  PopupMenuRoute* route() const { return route_; }

  // The menu's children for the session's current state.
  QCoro::Task<MenuEntries> menuChildren();
  // The window fit shared with the resolution submenu, made on first use.
  std::shared_ptr<ScreenAdjustor> screenAdjustor();

 private:
  // Builds the entries and shows them, in place of the open menu when there is one; false when
  // a later build or the button's end overtook it.
  QCoro::Task<bool> present();
  QCoro::Task<MenuEntries> viewStyleSection(std::shared_ptr<FFI> ffi);
  QCoro::Task<MenuEntries> scrollStyleSection(std::shared_ptr<FFI> ffi);
  QCoro::Task<MenuEntries> imageQualitySection(std::shared_ptr<FFI> ffi);
  QCoro::Task<MenuEntries> codecSection(std::shared_ptr<FFI> ffi);
  QCoro::Task<MenuEntries> toggleSections(std::shared_ptr<FFI> ffi, MenuEntries& cursorToggles);
  MenuEntries privacyModeSection(const std::shared_ptr<FFI>& ffi);

  QPointer<QWidget> page_;
  QString peerId_;
  std::weak_ptr<FFI> ffi_;
  std::function<void(bool)> setFullscreen_;
  WindowScreenSource screenSource_;
  std::shared_ptr<ScreenAdjustor> adjustor_;
  QPointer<PopupMenuRoute> route_;
  // The resolution submenu's state: made for the first build after opening, gone at closing.
  ResolutionsMenu* resolutions();
  QPointer<ResolutionsMenu> resolutions_;
  int generation_ = 0;
  // The entries of every menu shown since opening: the items call back into them.
  std::vector<MenuEntries> liveEntries_;
  bool opening_ = false;
  bool fadeCustomScale_ = false;
  // Gone with the button: steps that resume later check it.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// The toolbar item: the display menu button for the session shown by `page`.
DisplayMenuButton* displayMenuItem(QPointer<QWidget> page, const QString& peerId, const std::shared_ptr<FFI>& ffi,
                                   std::function<void(bool)> setFullscreen, QWidget* parent = nullptr);

}  // namespace marovane::ui
