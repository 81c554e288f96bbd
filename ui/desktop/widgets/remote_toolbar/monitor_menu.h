#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "common/translate/translate.h"
#include "desktop/widgets/remote_toolbar/toolbar_edge.h"

class QBoxLayout;

namespace marovane::ui {

class FFI;
class IconMenuButton;
class IconSubmenuButton;
class GlobalMonitorsPicture;

// The peer's monitor buttons in a row: one per display, then "all displays" when the peer takes
// separate UI sessions. In the toolbar the buttons have no tooltip and send no pointer position.
class MonitorList : public QWidget {
  Q_OBJECT
 public:
  MonitorList(std::weak_ptr<FFI> ffi, QString peerId, bool isInToolbar, Translator translate,
              QWidget* parent = nullptr);
  // Rebuilds the buttons for the peer's displays with `current` highlighted.
  void refresh(int current);
  const std::vector<IconMenuButton*>& buttons() const { return buttons_; }
  void setDirection(ToolbarEdge edge);
  // Runs with the list before a pressed button acts: the menu that holds the list closes.
  void setOnChosen(std::function<void(QWidget* from)> chosen) { onChosen_ = std::move(chosen); }

 private:
  void choose();
  IconMenuButton* displayButton(int index, int current);
  IconMenuButton* allDisplaysButton(int current);

  std::weak_ptr<FFI> ffi_;
  QString peerId_;
  bool isInToolbar_;
  Translator translate_;
  QBoxLayout* layout_;
  std::vector<IconMenuButton*> buttons_;
  std::function<void(QWidget*)> onChosen_;
};

// The toolbar's monitor menu: the row of monitor buttons itself when the user default
// "show_monitors_toolbar" is on, else a button with the displays' picture opening that row and
// the individual-windows choice. Re-reads the form on every refresh.
class MonitorMenu : public QWidget {
  Q_OBJECT
 public:
  MonitorMenu(std::weak_ptr<FFI> ffi, QString peerId, Translator translate, ToolbarEdge edge = ToolbarEdge::top,
              QWidget* parent = nullptr);
  void refresh(int current);
  void setEdge(ToolbarEdge edge);

  bool showsRow() const;
  MonitorList* row() const { return row_; }
  IconSubmenuButton* submenuButton() const { return submenu_; }

 private:
  std::weak_ptr<FFI> ffi_;
  QString peerId_;
  Translator translate_;
  ToolbarEdge edge_;
  QBoxLayout* layout_;
  MonitorList* row_;
  GlobalMonitorsPicture* picture_;
  IconSubmenuButton* submenu_;
  int current_ = 0;
};

}  // namespace marovane::ui
