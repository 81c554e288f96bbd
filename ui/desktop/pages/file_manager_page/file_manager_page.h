#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

#include "base/result.h"
#include "common/widgets/dialog/session_dialog_host.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

class DesktopTabController;
class FFI;
class FileManagerView;
class FileModel;
class JobController;
class JobList;
class WindowContext;

// What a file-transfer page is opened with.
struct FileManagerPageArgs {
  QString id;
  std::optional<QString> password;
  std::optional<bool> isSharedPassword;
  std::optional<QString> loginMethod;
  DesktopTabController* tabController = nullptr;
  std::optional<QString> connToken;
  std::optional<bool> forceRelay;
};

// The page of one file-transfer session: it starts the session, shows this computer's pane, the
// peer's pane and the job list side by side (3 : 3 : 2), takes files dropped from the desktop,
// and ends the session when it goes: the file model is closed first, and only then the session,
// its dialogs, the wake lock and its registration ("ft_" and the peer ID).
class FileManagerPage : public QWidget, public SessionDialogHostPage {
  Q_OBJECT
 public:
  FileManagerPage(WindowContext& context, FileManagerPageArgs args, QWidget* parent = nullptr);
  ~FileManagerPage() override;

  const std::shared_ptr<FFI>& ffi() const { return ffi_; }
  std::shared_ptr<SessionDialogHost> sessionDialogHost() const override;
  FileModel& model() const;
  JobController& jobController() const;
  FileManagerView& localView() const { return *local_; }
  FileManagerView& remoteView() const { return *remote_; }
  JobList& jobList() const { return *jobs_; }
  const QString& peerId() const { return args_.id; }
  const QString& wakelockKey() const { return wakelockKey_; }

  // Files dropped on a pane: on the peer's pane they are uploaded into its current directory;
  // on this computer's pane nothing happens. Fails with "Cannot retrieve length of file" when a
  // dropped file's length cannot be read, and then nothing is sent.
  vqx::Result<bool, QString> handleDragDone(const QStringList& paths, bool isLocal);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WindowContext& context_;
  FileManagerPageArgs args_;
  std::shared_ptr<FFI> ffi_;
  PageTeardown teardown_;
  QString wakelockKey_;
  FileManagerView* local_ = nullptr;
  FileManagerView* remote_ = nullptr;
  JobList* jobs_ = nullptr;
};

}  // namespace marovane::ui
