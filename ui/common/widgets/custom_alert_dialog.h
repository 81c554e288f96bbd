#pragma once

#include <QFrame>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLayout;

namespace marovane::ui {

struct CustomAlertDialogOptions {
  QWidget* title = nullptr;
  std::optional<QMargins> titlePadding{};  // none: the standard dialog title padding
  QWidget* content = nullptr;
  std::optional<std::vector<QWidget*>> actions{};
  int maxContentWidth = 500;
  // The content's area grows with the content up to this height; past it the content scrolls.
  int maxContentHeight = 600;
  std::function<void()> onSubmit{};
  std::function<void()> onCancel{};
  bool dark = false;
};

// The frame of every dialog: standard paddings, a bounded content width and the keyboard rules.
// Escape runs onCancel; Enter runs onSubmit until Tab has been pressed once, after which Enter
// reaches the focused control; Tab moves the focus to the next control inside the dialog.
class CustomAlertDialog : public QFrame {
  Q_OBJECT
 public:
  explicit CustomAlertDialog(CustomAlertDialogOptions options, QWidget* parent = nullptr);

  // A control inside a dialog that gives Enter and Escape a meaning of its own (a multi-line
  // note) gets them before the dialog, which then never sees them from it.
  static void keepEnterAndEscape(QWidget* control);

  bool tabPressed() const { return tabPressed_; }
  // Bounds the content's area anew (a dialog that follows the size of its window).
  void setContentLimits(int maxWidth, int maxHeight);
  // Keeps the whole dialog inside `room`, the space its window gives it: the content is made
  // narrower (it wraps) and lower (it scrolls) than its limits where the room is smaller, the
  // title and the buttons staying in sight.
  void fitInto(QSize room);
  QWidget* contentWidget() const { return content_; }
  const std::vector<QWidget*>& actions() const { return actions_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The palette of the theme the dialog is shown in.
  QPalette theme() const;
  // Gives a control with a style sheet of its own the theme's palette.
  void takeTheme(QWidget* widget) const;
  void watch(QObject* object);
  // Handles a key seen anywhere in the dialog; true when consumed.
  bool handleKey(QEvent* event);
  void focusNext();
  // The content's area follows the content's size, up to its limits and the room.
  void fitContent();
  // The height the title, the buttons and the paddings take.
  int chromeHeight() const;

  CustomAlertDialogOptions options_;
  QPointer<QWidget> content_;
  QPointer<QWidget> contentArea_;
  QLayout* titleBox_ = nullptr;
  QLayout* actionsRow_ = nullptr;
  std::optional<QSize> room_;
  // The content's own largest size, before the dialog bounded it.
  QSize contentOwnLimit_;
  std::vector<QWidget*> actions_;
  bool tabPressed_ = false;
};

}  // namespace marovane::ui
