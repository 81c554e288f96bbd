#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>
#include <exception>

#include "base/ui_clock.h"

namespace marovane::ui {

class OverlayDialogManager;

// The pieces the security dialogs share.

// A dialog's title at 21 px.
QLabel* dialogTitleLabel(const QString& text);
// The look of a dialog's plain line edit, as the dialog text fields have it.
QString dialogLineEditStyle();

// A wrapped, selectable text of the given pixel size.
QLabel* dialogText(const QString& text, int pixelSize = 15);
// The error line under a field: red, 12 px, read as an alert; hidden while empty.
QLabel* dialogErrorLine(const QString& name);
void setDialogErrorLine(QLabel* line, const QString& text);
// The indeterminate bar shown while a dialog waits for the core; hidden at first.
QProgressBar* dialogProgressBar();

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

// What a user reads of a failure: a core error's message, else the error's own text.
QString failureText(const std::exception_ptr& error);
// Shows the failure's text as a toast over the dialogs' window.
void toastFailure(OverlayDialogManager& dialogs, const UiClock& clock, const std::exception_ptr& error);

}  // namespace marovane::ui
