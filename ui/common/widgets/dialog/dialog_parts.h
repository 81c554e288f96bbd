#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/ui_clock.h"
#include "common/widgets/shared_routines.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace marovane::ui {
class CustomAlertDialog;
class OverlayDialogManager;
}  // namespace marovane::ui

// The pieces every dialog of the app is built from, so that they look and behave alike.
namespace marovane::ui::dialog_parts {

// The widest a dialog's content and title grow.
inline constexpr int kDialogWidth = 500;

// ---- Title and texts

struct TitleOptions {
  QIcon icon{};  // shown before the text when given
  int iconSize = 22;
  bool centred = false;
  // A long text is cut with an ellipsis instead of widening the dialog past kDialogWidth.
  bool elided = false;
};

// A dialog's title: its text at 21 px, after its icon.
QWidget* title(const QString& text, TitleOptions options = {});

struct TextOptions {
  int pixelSize = 15;
  int maxLines = 0;  // none: as many as the text takes
  // The user can select and copy it; such a label asks its layout for a narrower, taller place.
  bool selectable = true;
};

// A wrapped plain text of a dialog.
QLabel* text(const QString& text, TextOptions options = {});

// An amber information mark before a 12 px note.
QWidget* warningLine(const QString& text, QWidget* parent = nullptr);

// A one-line label that shows as much of its text as fits, ending with an ellipsis; its text and
// accessible name stay whole.
class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// ---- Fields

// The error line under a field: plain text in the error red at 12 px, indented as the dialog text
// fields indent theirs, read as an alert; hidden while empty.
QLabel* errorLine(const QString& objectName = QStringLiteral("dialogErrorLine"));
// Shows `text` on the line (none: hides it); a null line is left alone.
void setErrorLine(QLabel* line, const QString& text);

// A plain one-line field in the look of the dialog text fields, known to screen readers by `name`.
QLineEdit* lineEdit(const QString& text, const QString& name);

// A dense row of a check box in front of its label.
QCheckBox* checkRow(const QString& text, bool checked);

// The error red of dialogs and toasts.
QColor errorColour();

// ---- Buttons and the frame

// "Cancel" (outlined) and "OK" (filled), with a cross and a tick before their words when asked;
// no action shows the button disabled.
QPushButton* cancelButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon = false);
QPushButton* okButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon = false);

struct OkCancelOptions {
  QWidget* title = nullptr;
  std::optional<QMargins> titlePadding{};  // none: the standard one
  QWidget* content = nullptr;
  std::function<void()> onOk{};
  std::function<void()> onCancel{};
  // The words of the two buttons, translated.
  QString okLabel = QStringLiteral("OK");
  QString cancelLabel = QStringLiteral("Cancel");
  bool icons = false;
  // Enter does what OK does, as long as Tab was not pressed.
  bool okOnEnter = true;
};

// A dialog of the window's look, at most kDialogWidth wide, whose actions are the outlined
// cancel button and the filled OK button, in that order; Escape cancels.
CustomAlertDialog* okCancelDialog(const TranslateText& translate, bool dark, OkCancelOptions options);
// The buttons of a dialog made by okCancelDialog.
QPushButton* cancelButtonOf(const CustomAlertDialog& dialog);
QPushButton* okButtonOf(const CustomAlertDialog& dialog);

// ---- Waiting

// The thin indeterminate bar a dialog shows while its action runs; hidden until then.
QProgressBar* busyBar(QWidget* parent = nullptr);

// A dialog's action that runs one at a time: while it runs, further starts do nothing and the
// busy bar shows. Held by the dialog's callbacks; a running action keeps it alive.
class DialogWork : public std::enable_shared_from_this<DialogWork> {
 public:
  // `bar` (may be null) shows while an action runs.
  static std::shared_ptr<DialogWork> showing(QProgressBar* bar);

  bool running() const { return running_; }
  // Starts `action` unless one runs; a failure of it is logged under `what` and ends it.
  void start(std::function<QCoro::Task<void>()> action, std::string what);

 private:
  explicit DialogWork(QProgressBar* bar) : bar_(bar) {}
  void finish();

  QPointer<QProgressBar> bar_;
  bool running_ = false;
};

// A small turning arc that tells the user a button's action is under way.
class CircularProgress : public QWidget {
  Q_OBJECT
 public:
  explicit CircularProgress(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int angle_ = 0;
  int timer_ = 0;
};

// ---- Failures

// What a user reads of a failure: a core error's message, else the error's own text.
QString failureText(const std::exception_ptr& error);
// Shows the failure's text as an error toast (white on red) over the dialogs' window.
void toastFailure(OverlayDialogManager& dialogs, const UiClock& clock, const std::exception_ptr& error);

// Awaits `task`; when it fails, its text shows as a toast over the dialogs' window and the answer
// is false (none). The window's dialogs outlive the call.
QCoro::Task<bool> awaitOrToast(QCoro::Task<void> task, OverlayDialogManager& dialogs, UiClock clock);

template <typename T>
QCoro::Task<std::optional<T>> awaitOrToast(QCoro::Task<T> task, OverlayDialogManager& dialogs, UiClock clock) {
  std::exception_ptr failure;
  try {
    co_return co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  toastFailure(dialogs, clock, failure);
  co_return std::nullopt;
}

}  // namespace marovane::ui::dialog_parts
