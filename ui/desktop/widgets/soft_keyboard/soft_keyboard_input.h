#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "base/clock_timer.h"

class QLineEdit;

namespace marovane::ui {

class FFI;
class WindowContext;

// Typing on the peer through a device's on-screen keyboard: a hidden field holds a long filler,
// and each change of its text is compared with the one before to tell what was typed or
// deleted, which then goes to the peer. The session is the window's global one. No window of
// this platform shows it; it is the touch form of the remote page's keyboard input.
class SoftKeyboardInput : public QWidget {
  Q_OBJECT
 public:
  // The filler: "1" 1,024 times.
  static QString initText();
  // Marks keyboards insert as pairs: typing one sends it and puts a fresh filler in the field.
  static bool isPairedMarks(const QString& text);

  explicit SoftKeyboardInput(WindowContext& context, QWidget* parent = nullptr);

  // The field's new text. Lengths count UTF-16 code units (QString's own). Nothing happens while
  // the input model's soft-keyboard gate is closed.
  void handleSoftKeyboardInput(const QString& text);
  // One key: a line break as "VK_RETURN", a space as "VK_SPACE", anything else as itself.
  void inputChar(const QString& character);
  // Opens the keyboard on a fresh filler: the field goes away and comes back 30 ms later, and
  // takes the focus 30 ms after that.
  void openKeyboardUnlocked();

  const QString& value() const { return value_; }
  bool showEdit() const { return showEdit_; }
  QLineEdit* field() const { return field_; }

 private:
  std::shared_ptr<FFI> session() const;
  bool gateOpen() const;
  void inputString(const QString& text);

  WindowContext& context_;
  QLineEdit* field_ = nullptr;
  QString value_;
  bool showEdit_ = true;
  ClockTimer timer_;
};

}  // namespace marovane::ui
