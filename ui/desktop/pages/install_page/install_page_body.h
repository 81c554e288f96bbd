#pragma once

#include <qcoro/qcorotask.h>

#include <QCheckBox>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "base/observable_values.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace marovane::ui {

class FolderChooser;
class WindowContext;

// A check box whose tap asks its owner instead of flipping itself: the owner flips the choice
// only while the page takes input, and the box follows the choice (it never looks disabled).
class InstallOptionCheck : public QCheckBox {
  Q_OBJECT
 public:
  InstallOptionCheck(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);

 protected:
  void nextCheckState() override;

 private:
  std::function<void()> onTap_;
};

// The folder itself when it exists, else the nearest folder above it that does.
QString nearestExistingFolder(const QString& path);

// The install page's content: the install path with its Change Path button and inline warning,
// the three install options, the licence note, and the row of Cancel, Accept and Install and Run
// without install with the progress bar. Its flags are reactive: every control that reads one
// follows it when it changes.
class InstallPageBody : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::shared_ptr<FolderChooser> folders;  // none: the system's folder picker
  };

  InstallPageBody(WindowContext& context, Options options, QWidget* parent = nullptr);
  ~InstallPageBody() override;

  // Change Path: the picked folder joined with the application's name becomes the path.
  QCoro::Task<void> selectInstallPath();
  // Accept and Install: once the folder is confirmed, hands the options and the path to the core
  // and stays installing until the core is done: the core starts the installed program and the
  // installer ends; a failure is shown and the page can be used again.
  QCoro::Task<void> install();
  // Run without install: the core starts the program from where it is and the installer ends;
  // a failure is shown.
  QCoro::Task<void> runWithoutInstall();
  // The printer option follows the core's answer, asked for at most 5 s.
  QCoro::Task<void> loadPrinterStatus();
  // The window is being closed: the window's global container closes and the window goes.
  void onWindowClose();

  ObservableText& installPath() { return installPath_; }
  ObservableFlag& startMenuShortcuts() { return startMenuShortcuts_; }
  ObservableFlag& desktopIcon() { return desktopIcon_; }
  ObservableFlag& installPrinter() { return installPrinter_; }
  ObservableFlag& showProgress() { return showProgress_; }
  ObservableFlag& buttonsEnabled() { return buttonsEnabled_; }
  ObservableFlag& cancelEnabled() { return cancelEnabled_; }

 private:
  QWidget* optionRow(ObservableFlag& flag, const QString& label);
  QCoro::Task<void> doInstall(QString path);
  // Waits for the core to start the program: the installer then ends; a failure is shown in
  // the error dialog and leaves the page usable.
  QCoro::Task<void> handOver(QCoro::Task<void> start, std::string what);
  void refresh();
  // The buttons' looks and marks in the window's theme, again after each change of it.
  void applyLook();
  void showWarningFor(const QString& path);

  WindowContext& context_;
  Options options_;
  ObservableText installPath_;
  ObservableFlag startMenuShortcuts_;
  ObservableFlag desktopIcon_;
  ObservableFlag installPrinter_;
  ObservableFlag showProgress_{false};
  ObservableFlag buttonsEnabled_{true};
  ObservableFlag cancelEnabled_{true};

  QLineEdit* pathField_ = nullptr;
  QPushButton* changePath_ = nullptr;
  QVBoxLayout* warningSlot_ = nullptr;
  QWidget* warning_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* runWithoutInstall_ = nullptr;
  int windowListener_ = -1;
  bool closing_ = false;
};

}  // namespace marovane::ui
