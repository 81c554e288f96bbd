#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

namespace marovane::ui {

class FFI;
class IconMenuButton;
class IconSubmenuButton;
class MonitorMenu;
class ToolbarState;
class WindowContext;

// The remote toolbar's buttons in one row, in the toolbar's order: pin, main display switch,
// mobile actions, monitor menu, Control, Keyboard, voice call, record and close. Redraws when the
// session's state changes.
class RemoteToolbarRow : public QWidget {
  Q_OBJECT
 public:
  RemoteToolbarRow(WindowContext& context, QString peerId, std::shared_ptr<FFI> ffi, QWidget* page);
  ToolbarState& toolbarState() { return *toolbarState_; }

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
