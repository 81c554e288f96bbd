#include "desktop/pages/file_manager_page/file_manager_page.h"

#include <sys/stat.h>

#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include "common/options/wakelock_manager.h"
#include "common/widgets/close_connection.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/file_manager_page/file_manager_view.h"
#include "desktop/pages/file_manager_page/job_list.h"
#include "desktop/pages/session_page/session_page_window_state.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"
#include "models/file_model/file_model.h"
#include "models/session_model/ffi.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::file_manager"); }

QString registrationTag(const QString& peerId) { return QStringLiteral("ft_") + peerId; }

// Ends the session after its file model has closed, whatever that close gave.
QCoro::Task<void> endSession(std::shared_ptr<FFI> ffi, WindowContext* context, QString peerId, QString wakelockKey) {
  try {
    auto closing = ffi->fileModel().close();
    co_await std::move(closing);
  } catch (const std::exception& error) {
    logger()->error("Failed to close the file model of {}: {}", peerId.toStdString(), error.what());
  }
  auto closed = ffi->close();
  co_await std::move(closed);
  ffi->dialogManager().dismissAll();
  sessionPageWakelocks(*context).disable(wakelockKey);
  const QString tag = registrationTag(peerId);
  if (context->registry().find<FFI>(tag) == ffi) context->registry().remove<FFI>(tag);
}

}  // namespace

FileManagerPage::FileManagerPage(WindowContext& context, FileManagerPageArgs args, QWidget* parent)
    : QWidget(parent), context_(context), args_(std::move(args)), teardown_(context.teardown(), *this) {
  setObjectName(QStringLiteral("FileManagerPage"));
  // The panes store their folders as the file model closes, which the window's end waits for.
  teardown_.add(TeardownPhase::sessions, [this] {
    ffi_->dialogManager().dismissAll();
    ffi_->dialogManager().setOverlayState(nullptr);
    context_.teardown().keepUntilDone(endSession(ffi_, &context_, args_.id, wakelockKey_));
  });
  ffi_ = FFI::create(context_);
  FfiStartArgs start;
  start.id = args_.id;
  start.password = args_.password.value_or(QString());
  start.isSharedPassword = args_.isSharedPassword.value_or(false);
  start.loginMethod = args_.loginMethod.value_or(QString());
  start.forceRelay = args_.forceRelay.value_or(false);
  start.connToken = args_.connToken;
  start.isFileTransfer = true;
  runLogged(ffi_->start(std::move(start)), "session start");
  context_.registry().put(ffi_, registrationTag(args_.id));
  wakelockKey_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  sessionPageWakelocks(context_).enable(wakelockKey_);
  logger()->info("File manager page init success with id {}", args_.id.toStdString());
  // The page's own overlay carries the session's dialogs.
  ffi_->dialogManager().setOverlayState(this);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  FileModel& model = ffi_->fileModel();
  local_ = new FileManagerView(model.localController(), ffi_);
  remote_ = new FileManagerView(model.remoteController(), ffi_);
  const std::weak_ptr<FFI> weak = ffi_;
  jobs_ = new JobList(model.jobController(),
                      [weak](const QString& text) {
                        auto f = weak.lock();
                        return f ? f->dialogManager().services().translate(text) : text;
                      },
                      context_.theme());
  row->addWidget(local_, 3);
  row->addWidget(remote_, 3);
  row->addWidget(jobs_, 2);
  // Both panes take drops from the desktop.
  for (FileManagerView* pane : {local_, remote_}) {
    pane->setAcceptDrops(true);
    pane->installEventFilter(this);
  }

  // After the first frame: the "Connecting..." dialog until the peer answers (its Cancel closes
  // the tab), and the tab controller hears that this tab shows.
  QPointer<FileManagerPage> self(this);
  WindowContext* window = &context_;
  const QString peer = args_.id;
  QTimer::singleShot(0, this, [self, weak, window, peer] {
    auto ffi = weak.lock();
    if (!self || !ffi || ffi->closed) return;
    // Unless the peer has answered already (its answer dismisses the dialog).
    if (ffi->ffiModel().cachedPeerData().peerInfo.empty()) {
      OverlayDialogManager& dialogs = ffi->dialogManager();
      dialogs.showLoading(dialogs.services().translate(QStringLiteral("Connecting...")),
                          [window, peer] { closeConnection(*window, peer); });
    }
    if (self->args_.tabController != nullptr && self->args_.tabController->onSelected) {
      self->args_.tabController->onSelected(peer);
    }
  });
  // Back in front: the job list redraws even when no report came meanwhile.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) ffi_->fileModel().jobController().refreshAll();
  });
}

FileManagerPage::~FileManagerPage() { teardown_.run(); }

FileModel& FileManagerPage::model() const { return ffi_->fileModel(); }

JobController& FileManagerPage::jobController() const { return ffi_->fileModel().jobController(); }

vqx::Result<bool, QString> FileManagerPage::handleDragDone(const QStringList& paths, bool isLocal) {
  if (isLocal) return false;
  std::vector<EntryPtr> entries;
  for (const QString& path : paths) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    const bool isDir = ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!isDir && ::stat(native.constData(), &st) != 0) {
      return vqx::Result<bool, QString>::failure(QStringLiteral("Cannot retrieve length of file"));
    }
    auto entry = std::make_shared<Entry>();
    // This computer's files go up into the peer's current directory.
    entry->entryType = isDir ? 0 : 4;
    entry->path = path;
    entry->name = path.section(QLatin1Char('/'), -1);
    entry->size = isDir ? 0 : st.st_size;
    if (std::none_of(entries.begin(), entries.end(), [&](const EntryPtr& e) { return e->path == path; })) {
      entries.push_back(std::move(entry));
    }
  }
  FileModel& files = ffi_->fileModel();
  runLogged(files.localController().sendFiles(std::move(entries), true, files.remoteController().directoryData()),
            "sendFiles");
  return true;
}

bool FileManagerPage::eventFilter(QObject* watched, QEvent* event) {
  const bool local = watched == local_;
  if (watched != local_ && watched != remote_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    auto* drag = static_cast<QDropEvent*>(event);
    if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
    return true;
  }
  if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    QStringList paths;
    for (const QUrl& url : drop->mimeData()->urls()) {
      if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    auto handled = handleDragDone(paths, local);
    if (!handled) logger()->error("drop: {}", handled.error().toStdString());
    drop->acceptProposedAction();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

std::shared_ptr<SessionDialogHost> FileManagerPage::sessionDialogHost() const { return ffi_; }

}  // namespace marovane::ui
