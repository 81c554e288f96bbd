#include "models/cm_file_model/cm_file_model.h"

#include <QPointer>
#include <algorithm>
#include <stdexcept>

#include "log/log.h"
#include "models/global_models/global_models.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::cm_file_model"); }

nlohmann::json decoded(const std::string& text) { return nlohmann::json::parse(text); }

// The report's JSON text under `key`, when the event carries one.
std::optional<std::string> reportOf(const SessionEvent& event, const char* key) {
  const auto it = event.find(key);
  if (it == event.end()) return std::nullopt;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

CmFileModel::CmFileModel(std::weak_ptr<FFI> parent, UiClock clock, QObject* owner)
    : QObject(owner), parent_(std::move(parent)), clock_(std::move(clock)) {}

void CmFileModel::onFileTransferLog(const SessionEvent& event) {
  if (auto text = reportOf(event, "transfer")) {
    handleTransfer(*text);
  } else if (auto removed = reportOf(event, "remove")) {
    handleRemove(*removed);
  } else if (auto made = reportOf(event, "create_dir")) {
    handleCreateDir(*made);
  } else if (auto renamed = reportOf(event, "rename")) {
    handleRename(*renamed);
  }
}

void CmFileModel::updateCurrentClientId(int clientId) {
  auto& slot = jobTables_[clientId];
  if (!slot) slot = std::make_unique<CmFileLogList>(this);
  QPointer<CmFileLogList> list = slot.get();
  QPointer<CmFileModel> self(this);
  clock_.later(std::chrono::milliseconds(0), [self, list] {
    if (!self || !list || self->current_ == list) return;
    self->current_ = list;
    Q_EMIT self->currentJobTableChanged();
  });
}

CmFileLogList* CmFileModel::jobTable(int clientId) const {
  const auto it = jobTables_.find(clientId);
  return it == jobTables_.end() ? nullptr : it->second.get();
}

CmFileLogList* CmFileModel::listOf(int clientId) {
  if (CmFileLogList* list = jobTable(clientId)) return list;
  // A client whose tab was never selected (its window is hidden) keeps its lines until it shows.
  ServerModel* model = server();
  if (model == nullptr || model->clients().byId(clientId) == nullptr) {
    logger()->warn("jobTable should not be null");
    return nullptr;
  }
  auto& slot = jobTables_[clientId];
  slot = std::make_unique<CmFileLogList>(this);
  return slot.get();
}

ServerModel* CmFileModel::server() const {
  auto ffi = parent_.lock();
  return ffi ? &ffi->windowModels().server : nullptr;
}

bool CmFileModel::looksAtLog(int clientId) const {
  auto ffi = parent_.lock();
  if (!ffi || !ffi->chatModel().isShowCMSidePage()) return false;
  return ffi->windowModels().server.selectedTabKey() == QString::number(clientId);
}

void CmFileModel::addUnread(int clientId, int by) {
  if (looksAtLog(clientId)) return;
  ServerModel* model = server();
  const Client* client = model ? model->clients().byId(clientId) : nullptr;
  if (client) model->clients().setUnreadCount(clientId, client->unreadCount + by);
}

void CmFileModel::handleTransfer(const std::string& text) {
  try {
    const nlohmann::json json = decoded(text);
    const std::int64_t now = clock_.nowMs();
    // One object, or a list of them handled in order; those before a bad one keep their
    // changes.
    const auto handle = [&](const nlohmann::json& object) {
      const TransferJobSerdeData data = TransferJobSerdeData::fromJson(object);
      if (CmFileLogList* list = listOf(data.connId)) updateTransfer(*list, data, now);
    };
    if (json.is_array()) {
      for (const nlohmann::json& object : json) handle(object);
    } else {
      handle(json);
    }
  } catch (const std::exception& error) {
    logger()->error("onFileTransferLog: {}", error.what());
  }
}

namespace {

// A transfer report applied to its entry.
void applyTransfer(CmFileLog& entry, const TransferJobSerdeData& data, std::int64_t now) {
  entry.id = data.id;
  entry.action = data.isRemote ? CmFileAction::remoteToLocal : CmFileAction::localToRemote;
  entry.fileName = data.dataSource;
  entry.totalSize = data.totalSize;
  entry.finishedSize = std::min(data.finishedSize, data.totalSize);
  if (entry.finishedSize > 0) {
    entry.state = entry.finishedSize < entry.totalSize ? JobState::inProgress : JobState::done;
  }
  if (data.done) {
    entry.state = JobState::done;
  } else if (data.cancel || data.error == QLatin1String("skipped")) {
    entry.state = JobState::done;
    entry.err = QStringLiteral("skipped");
  } else if (!data.error.isEmpty()) {
    entry.state = JobState::error;
    entry.err = data.error;
  }
  const std::int64_t elapsed = now - entry.lastSampleMs;
  if (elapsed >= CmFileModel::kSpeedSampleInterval.count()) {
    const std::int64_t bytes = std::max<std::int64_t>(0, data.transferred - entry.lastTransferred);
    entry.speed = double(bytes) * 1000.0 / double(elapsed);
    entry.lastTransferred = data.transferred;
    entry.lastSampleMs = now;
  }
}

}  // namespace

void CmFileModel::updateTransfer(CmFileLogList& list, const TransferJobSerdeData& data, std::int64_t now) {
  const int row = list.indexOfId(data.id);
  if (row >= 0) {
    list.change(row, [&data, now](CmFileLog& entry) { applyTransfer(entry, data, now); });
    return;
  }
  // A new entry's first report is the base of its first speed sample.
  CmFileLog entry;
  entry.lastTransferred = data.transferred;
  entry.lastSampleMs = now;
  applyTransfer(entry, data, now);
  list.append(entry);
  addUnread(data.connId);
}

void CmFileModel::handleRemove(const std::string& text) {
  try {
    const FileActionLog log = FileActionLog::fromJson(decoded(text));
    CmFileLogList* list = listOf(log.connId);
    if (!list) return;
    int removedInside = 0;
    if (log.dir) {
      // The folder's own entry replaces the entries of the files removed inside it.
      for (int row = list->size() - 1; row >= 0; --row) {
        const CmFileLog& earlier = list->at(row);
        if (earlier.action == CmFileAction::remove && isPathInsideDir(earlier.fileName, log.path)) {
          list->removeAt(row);
          ++removedInside;
        }
      }
    }
    CmFileLog entry;
    entry.id = log.id;
    entry.fileName = log.path;
    entry.action = CmFileAction::remove;
    entry.state = JobState::done;
    list->append(entry);
    if (looksAtLog(log.connId)) return;
    ServerModel* model = server();
    const Client* client = model ? model->clients().byId(log.connId) : nullptr;
    if (!client) return;
    const int unread = client->unreadCount >= removedInside ? client->unreadCount - removedInside : client->unreadCount;
    model->clients().setUnreadCount(log.connId, unread + 1);
  } catch (const std::exception& error) {
    logger()->error("{}", error.what());
  }
}

void CmFileModel::handleCreateDir(const std::string& text) {
  try {
    const FileActionLog log = FileActionLog::fromJson(decoded(text));
    CmFileLogList* list = listOf(log.connId);
    if (!list) return;
    CmFileLog entry;
    entry.id = log.id;
    entry.fileName = log.path;
    entry.action = CmFileAction::createDir;
    entry.state = JobState::done;
    list->append(entry);
    addUnread(log.connId);
  } catch (const std::exception& error) {
    logger()->error("{}", error.what());
  }
}

void CmFileModel::handleRename(const std::string& text) {
  try {
    const FileRenamenLog log = FileRenamenLog::fromJson(decoded(text));
    CmFileLogList* list = listOf(log.connId);
    if (!list) return;
    CmFileLog entry;
    entry.fileName = log.path + QStringLiteral(" -> ") + log.newName;
    entry.action = CmFileAction::rename;
    entry.state = JobState::done;
    list->append(entry);
    addUnread(log.connId);
  } catch (const std::exception& error) {
    logger()->error("{}", error.what());
  }
}

}  // namespace marovane::ui
