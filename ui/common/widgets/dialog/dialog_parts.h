#pragma once

#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>

#include "base/ui_clock.h"
#include "common/widgets/shared_routines.h"

class QCheckBox;
class QPushButton;

namespace marovane::ui::dialog_parts {

// The pieces the session dialogs are built from, so that they look alike.

// A title of `pixelSize` px, with an icon of `iconSize` px in front when one is given.
QWidget* title(const QString& text, const QIcon& icon = {}, bool centred = false, int pixelSize = 21, int iconSize = 22);
// A line of 16 px text that wraps to at most `lines` lines.
QLabel* description(const QString& text, int lines = 3);
// A selectable line in the theme's error colour at 12 px, announced as an alert; hidden while
// it is empty.
QLabel* errorLine(const QString& text = QString());
void setErrorLine(QLabel* line, const QString& text);
// A dense row of a check box in front of its label.
QCheckBox* checkRow(const QString& text, bool checked);
// "Cancel" (outlined, with a cross) and "OK" (with a tick); no action shows the button disabled.
QPushButton* cancelButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon = true);
QPushButton* okButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon = true);
// The error red of dialogs and toasts.
QColor errorColour();

}  // namespace marovane::ui::dialog_parts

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
