#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace marovane::ui {

class KeyboardShortcutsPageBody;
class OverlayDialogManager;
class WindowContext;

// The keyboard-shortcut settings as a page of their own: a title bar with the way back and
// "Reset to defaults", and the list of every bindable action below it.
class DesktopKeyboardShortcutsPage : public QWidget {
  Q_OBJECT
 public:
  DesktopKeyboardShortcutsPage(WindowContext& context, OverlayDialogManager& dialogs, std::function<void()> onBack,
                               QWidget* parent = nullptr);

  KeyboardShortcutsPageBody* body() const { return body_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> onBack_;
  KeyboardShortcutsPageBody* body_ = nullptr;
};

}  // namespace marovane::ui
