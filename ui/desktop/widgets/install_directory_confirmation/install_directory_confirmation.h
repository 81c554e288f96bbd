#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OverlayDialogManager;
class WindowContext;

// What examining an installation folder found: whether it needs the not-empty warning, or the
// file-system error that kept it from being examined.
struct DirectoryCheck {
  bool needsWarning = false;
  std::optional<QString> error;
};

// Whether installing into the folder at `installPath` needs the not-empty warning: not for the
// current installation's own folder (reinstalling over it), not for a missing or empty folder,
// yes for a folder with any entry (a hidden file, a link, which is not followed). The folder is
// examined off the UI thread.
QCoro::Task<DirectoryCheck> needsDirectoryWarning(bridge::MarovaneImpl& bridge, QString installPath);

// Whether installing into the folder may go ahead: at once when it needs no warning, else the
// user's answer to the warning dialog; false (after the error dialog) when the folder cannot be
// examined, and false when `page` went away meanwhile.
QCoro::Task<bool> confirmInstallDirectory(WindowContext& context, QPointer<QWidget> page, QString installPath);

// The warning ("Cancel", "Continue") or error ("OK") dialog with the message as selectable text;
// true only for Continue.
QCoro::Task<bool> showDirectoryDialog(OverlayDialogManager& dialogs, QString message, bool isError = false);

// The line under the install path: the not-empty warning in orange when the folder needs it, the
// error in the error colour when it cannot be examined, nothing otherwise. Each instance examines
// its path once.
class InstallDirectoryWarning : public QWidget {
  Q_OBJECT
 public:
  InstallDirectoryWarning(WindowContext& context, QString installPath, QWidget* parent = nullptr);

  const QString& installPath() const { return installPath_; }
  // The shown text; empty while nothing is shown.
  QString shownText() const;
  // Whether the folder has been examined.
  bool examined() const { return examined_; }

 private:
  QCoro::Task<void> examine();

  WindowContext& context_;
  QString installPath_;
  QLabel* text_ = nullptr;
  bool examined_ = false;
};

}  // namespace marovane::ui
