#include "models/file_model/file_controller.h"

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/file_model/file_fetcher.h"
#include "models/file_model/job_controller.h"
#include "models/file_model/path_util.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::file_controller"); }

}  // namespace

FileController::FileController(Env env, QObject* parent)
    : QObject(parent), env_(std::move(env)), selectedItems_(env_.isLocal) {}

FileController::~FileController() = default;

QString FileController::optionKey(const char* what) const {
  return (isLocal() ? QStringLiteral("local_") : QStringLiteral("remote_")) + QLatin1String(what);
}

OverlayDialogManager* FileController::dialogManager() const {
  auto ffi = env_.parent.lock();
  return ffi ? &ffi->dialogManager() : nullptr;
}

QString FileController::peerVersion() const {
  auto ffi = env_.parent.lock();
  return ffi ? ffi->ffiModel().pi().version : QString();
}

bool FileController::isWindowsPeer() const {
  auto ffi = env_.parent.lock();
  return ffi && ffi->ffiModel().pi().platform == QLatin1String("Windows");
}

void FileController::setHomePath(const QString& home) {
  options_->home = home;
  Q_EMIT optionsChanged();
}

QCoro::Task<void> FileController::onReady() {
  std::weak_ptr<int> alive = alive_;
  bridge::MarovaneImpl& impl = *env_.bridge;
  const bridge::SessionId session = sessionId();
  if (isLocal()) {
    const QString home = co_await bridge::awaitOrLog(impl.mainGetHomeDir(), QString(), "main_get_home_dir");
    if (alive.expired()) co_return;
    options_->home = home;
  }
  const QString hidden =
      co_await bridge::awaitOrLog(impl.sessionGetPeerOption(session, optionKey("show_hidden")), QString(),
                                  "session_get_peer_option");
  if (alive.expired()) co_return;
  options_->showHidden = !hidden.isEmpty();
  options_->isWindows = isLocal() ? false : isWindowsPeer();
  Q_EMIT optionsChanged();
  co_await env_.clock.sleep(kStartDelay);
  if (alive.expired()) co_return;
  const bool opened = co_await tryReadyDirectories();
  if (alive.expired()) co_return;
  co_await env_.clock.sleep(kRetryDelay);
  if (alive.expired() || opened) co_return;
  co_await tryReadyDirectories();
}

QCoro::Task<bool> FileController::tryReadyDirectories() {
  std::weak_ptr<int> alive = alive_;
  const QString stored = co_await bridge::awaitOrLog(env_.bridge->sessionGetPeerOption(sessionId(), optionKey("dir")),
                                                     QString(), "session_get_peer_option");
  if (alive.expired()) co_return false;
  QStringList candidates;
  auto addCandidate = [&candidates](const QString& path, bool evenEmpty) {
    if ((evenEmpty || !path.isEmpty()) && !candidates.contains(path)) candidates.append(path);
  };
  addCandidate(directory_->path, false);
  addCandidate(stored, false);
  addCandidate(options_->home, true);
  for (const QString& candidate : candidates) {
    const bool opened = co_await openDirectory(candidate, true);
    if (alive.expired()) co_return false;
    if (!opened) continue;
    if (isLocal()) {
      const QString root = AndroidDocuments::rootOf(directory_->path);
      if (!root.isEmpty()) setHomePath(root);
    }
    co_return true;
  }
  co_return false;
}

QCoro::Task<bool> FileController::openDirectory(QString path, bool isBack) {
  if (!isBack && path == QLatin1String(".")) co_return co_await refresh();
  if (!isBack && path == QLatin1String("..")) co_return co_await openParent();
  co_return co_await openPath(std::move(path), isBack);
}

QCoro::Task<bool> FileController::refresh() { co_return co_await openPath(directory_->path, true); }

QCoro::Task<bool> FileController::openPath(QString path, bool isBack) {
  std::weak_ptr<int> alive = alive_;
  if (!isBack) pushHistory();
  const bool showHidden = options_->showHidden;
  const bool isWindows = options_->isWindows;
  if (isWindows && path.size() > 1 && path.startsWith(QLatin1Char('/'))) {
    // "/C:" is the root of drive C:.
    path.remove(0, 1);
    if (!path.endsWith(QLatin1Char('\\'))) path.append(QLatin1Char('\\'));
  }
  const int generation = ++openGeneration_;
  try {
    FileDirectory listing = co_await env_.fetcher->fetchDirectory(path, isLocal(), showHidden);
    if (alive.expired()) co_return true;
    if (generation != openGeneration_) co_return true;
    listing.format(isWindows, sortBy_, sortAscending_);
    selectedItems_.reconcile(listing.entries);
    setDirectory(std::move(listing));
    co_return true;
  } catch (const std::exception& error) {
    if (alive.expired() || generation != openGeneration_) co_return true;
    const QString reason = dynamic_cast<const FileError*>(&error) != nullptr
                               ? static_cast<const FileError&>(error).text()
                               : QString::fromUtf8(error.what());
    logger()->error("Failed to openDirectory {}: {}", path.toStdString(), reason.toStdString());
    co_return false;
  }
}

void FileController::setDirectory(FileDirectory directory) {
  directory_ = std::make_shared<FileDirectory>(std::move(directory));
  Q_EMIT directoryChanged();
}

void FileController::pushHistory() {
  const QString current = directory_->path;
  if (!history_.isEmpty() && history_.back() == current) return;
  history_.append(current);
  Q_EMIT historyChanged();
}

void FileController::goBack() {
  while (!history_.isEmpty()) {
    const QString last = history_.takeLast();
    Q_EMIT historyChanged();
    if (last.isEmpty()) return;
    if (last == directory_->path) continue;
    runLogged(openPath(last, true), "goBack");
    return;
  }
}

QCoro::Task<bool> FileController::openParent() {
  const QString path = directory_->path;
  if (AndroidDocuments::isRoot(path)) co_return false;
  const bool isWindows = options_->isWindows;
  const QString parent = PathUtil::dirname(path, isWindows);
  if (parent == path && isWindows) co_return co_await openPath(QStringLiteral("/"), false);
  co_return co_await openPath(parent, false);
}

void FileController::goToParentDirectory() { runLogged(openParent(), "goToParentDirectory"); }

void FileController::goToHomeDirectory() {
  if (isLocal()) {
    runLogged(openDirectory(options_->home), "goToHomeDirectory");
    return;
  }
  // The peer answers the empty path with its home, which is learnt again.
  options_->home.clear();
  Q_EMIT optionsChanged();
  runLogged(openDirectory(QString()), "goToHomeDirectory");
}

void FileController::changeSortStyle(SortBy sortBy, bool ascending) {
  sortBy_ = sortBy;
  sortAscending_ = ascending;
  auto sorted = std::make_shared<FileDirectory>(*directory_);
  sorted->changeSortStyle(sortBy, ascending);
  directory_ = std::move(sorted);
  Q_EMIT sortChanged();
  Q_EMIT directoryChanged();
}

void FileController::toggleShowHidden() {
  options_->showHidden = !options_->showHidden;
  Q_EMIT optionsChanged();
  runLogged(refresh(), "toggleShowHidden");
}

void FileController::initDirAndHome(const SessionEvent& event) {
  auto decoded = FileDirectory::fromJsonText(eventTextOr(event, "value"));
  if (!decoded) {
    logger()->error("initDirAndHome err={}", decoded.error().toStdString());
    return;
  }
  FileDirectory listing = std::move(*decoded);
  const bool maybeHome = env_.fetcher->isLikelyRemoteHomeResponse(listing.path);
  listing.format(options_->isWindows, sortBy_, sortAscending_);
  if (listing.id > 0) {
    std::int64_t total = 0;
    for (const EntryPtr& entry : listing.entries) total += entry->size;
    if (env_.jobs->getJob(listing.id) >= 0) {
      env_.jobs->setReceiveDetails(listing.id, total, static_cast<int>(listing.entries.size()));
      logger()->info("update receive details: {}", listing.path.toStdString());
    }
    return;
  }
  if (options_->home.isEmpty() && maybeHome) {
    setHomePath(listing.path);
    logger()->info("init remote home: {}", listing.path.toStdString());
    if (openGeneration_ == 0) setDirectory(std::move(listing));
  }
}

QCoro::Task<void> FileController::close() {
  std::weak_ptr<int> alive = alive_;
  bridge::MarovaneImpl& impl = *env_.bridge;
  const bridge::SessionId session = sessionId();
  const QString path = directory_->path;
  const QString hidden = options_->showHidden ? QStringLiteral("Y") : QString();
  co_await bridge::awaitOrLog(impl.sessionPeerOption(session, optionKey("dir"), path), "session_peer_option");
  co_await bridge::awaitOrLog(impl.sessionPeerOption(session, optionKey("show_hidden"), hidden), "session_peer_option");
  if (alive.expired()) co_return;
  directory_ = std::make_shared<FileDirectory>();
  options_->clear();
  Q_EMIT directoryChanged();
  Q_EMIT optionsChanged();
}

}  // namespace marovane::ui
