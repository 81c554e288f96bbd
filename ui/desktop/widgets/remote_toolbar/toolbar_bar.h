#pragma once

#include <QPointer>

class QBoxLayout;
#include <QWidget>
#include <memory>

#include "desktop/widgets/remote_toolbar/toolbar_edge.h"

namespace marovane::ui {

class FFI;
class IconMenuButton;

class IconSubmenuButton;
class MonitorMenu;
class ToolbarState;
class WindowContext;

// The remote toolbar's buttons along its edge, in order: pin, main display switch, mobile
// actions, monitor menu, Control, display settings, Keyboard, Chat, voice call, record and close.
// Redraws when the session's state changes.
class ToolbarBar : public QWidget {
  Q_OBJECT
 public:
  ToolbarBar(WindowContext& context, QString peerId, std::shared_ptr<FFI> ffi, QWidget* page);
  ToolbarState& toolbarState() { return *toolbarState_; }

  // Lays the buttons out along the edge: a row on top and bottom, a column on the sides.
  void setEdge(ToolbarEdge edge);
  // Puts the display settings button in its place after Control (once).
  void setDisplayMenu(QWidget* menu);
  QWidget* displayMenu() const { return displayMenu_; }
  IconSubmenuButton* chatMenu() const { return chatMenu_; }

  // Re-reads every condition of the row; the page calls it once the peer is known.
  void refresh();
  // The Control entries' first build after the page is shown, with the shortcut refreshers.
  void registerShortcuts();

  IconMenuButton* pinButton() const { return pin_; }
  MonitorMenu* monitorMenu() const { return monitorMenu_; }
  IconSubmenuButton* controlMenu() const { return controlMenu_; }
  IconSubmenuButton* keyboardMenu() const { return keyboardMenu_; }
  IconMenuButton* closeButton() const { return close_; }

 private:
  QString peerId() const { return peerId_; }
  int currentDisplay() const;
  void watchPeerStates();

  WindowContext& context_;
  QString peerId_;
  std::weak_ptr<FFI> ffi_;
  QPointer<QWidget> page_;
  ToolbarState* toolbarState_ = nullptr;
  QBoxLayout* row_ = nullptr;
  int displaySlot_ = 0;
  QWidget* displayMenu_ = nullptr;
  IconSubmenuButton* chatMenu_ = nullptr;
  IconMenuButton* pin_ = nullptr;
  IconMenuButton* mainSwitch_ = nullptr;
  QWidget* mainSwitchLabel_ = nullptr;
  IconMenuButton* mobileActions_ = nullptr;
  MonitorMenu* monitorMenu_ = nullptr;
  IconSubmenuButton* controlMenu_ = nullptr;
  IconSubmenuButton* keyboardMenu_ = nullptr;
  IconMenuButton* callWaiting_ = nullptr;
  IconSubmenuButton* voiceCall_ = nullptr;
  IconMenuButton* record_ = nullptr;
  IconMenuButton* close_ = nullptr;
  QString watchedPeer_;
  bool shortcutsRegistered_ = false;
};

}  // namespace marovane::ui
