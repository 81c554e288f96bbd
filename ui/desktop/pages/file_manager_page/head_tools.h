#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"
#include "desktop/pages/file_manager_page/file_pane_state.h"

class QPushButton;
class QLabel;

namespace marovane::ui {

class FileController;
class FilePaneState;
class LocationBar;
class MenuButton;
class MyTheme;
class OverlayDialogManager;

// The tool area at the top of a pane: the side's title with its platform logo, the navigation
// row with the location bar, and the actions on the pane's selection (Home, Create Folder,
// Delete, More, and Send or Receive facing the other pane).
class HeadTools : public QWidget {
  Q_OBJECT
 public:
  using Env = FilePaneEnv;

  explicit HeadTools(Env env, QWidget* parent = nullptr);

  LocationBar& locationBar() const { return *locationBar_; }
  QPushButton* transferButton() const { return transfer_; }
  MenuButton* deleteButton() const { return delete_; }
  // The More menu at a point of the pane's window.
  void openMoreMenu(QPoint at);
  // The Create Folder dialog; completes when it closes.
  QCoro::Task<void> createFolder();
  // Send (or Receive) the selection to the other pane's directory, then clear the selection.
  void sendSelection();
  // Whether the title shows the logo (false while the spinner shows).
  bool showsLogo() const { return logoShown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* titleRow();
  QWidget* navigationRow();
  QWidget* actionRow();
  MenuButton* tool(const char* label, const QString& asset, std::function<void()> action, int turns = 0);
  void updateSelectionControls();
  QCoro::Task<void> loadLogo(QPointer<QWidget> square);

  Env env_;
  LocationBar* locationBar_ = nullptr;
  QPushButton* transfer_ = nullptr;
  MenuButton* delete_ = nullptr;
  QPoint morePressedAt_;
  bool logoShown_ = false;
};

}  // namespace marovane::ui
