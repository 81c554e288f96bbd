#pragma once

#include <QObject>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "base/ui_clock.h"
#include "models/cm_file_model/cm_file_log_list.h"
#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;
class ServerModel;

// The connection manager's log of what each client did with this machine's files: one list per
// client, made when the client's tab is first selected or its first report comes, and the list
// of the selected client as the one shown. New entries count as unread for their client unless
// the operator is looking at that client's log. Each entry keeps its own speed sample, so
// clients whose reports alternate each show their speed.
class CmFileModel : public QObject {
  Q_OBJECT
 public:
  // Speed samples of an entry lie at least this far apart.
  static constexpr std::chrono::milliseconds kSpeedSampleInterval{1000};

  CmFileModel(std::weak_ptr<FFI> parent, UiClock clock, QObject* owner = nullptr);

  // The core's "cm_file_transfer_log" event: the first of "transfer", "remove", "create_dir"
  // and "rename" that it carries (each a JSON text) is handled; one with none is ignored.
  void onFileTransferLog(const SessionEvent& event);
  // A client's tab was selected: its list is made when it has none, and shown after a zero
  // delay.
  void updateCurrentClientId(int clientId);

  // The list shown; none before a client's tab was selected.
  CmFileLogList* currentJobTable() const { return current_; }
  // A client's list; none before its tab was selected or its first report came.
  CmFileLogList* jobTable(int clientId) const;

 Q_SIGNALS:
  void currentJobTableChanged();

 private:
  void handleTransfer(const std::string& text);
  void handleRemove(const std::string& text);
  void handleCreateDir(const std::string& text);
  void handleRename(const std::string& text);
  // The client's list, made when a listed client has none yet; none for a client that is not
  // listed (logged).
  CmFileLogList* listOf(int clientId);
  void updateTransfer(CmFileLogList& list, const TransferJobSerdeData& data, std::int64_t now);
  // The operator sees the client's log: the side page is open on the client's tab.
  bool looksAtLog(int clientId) const;
  ServerModel* server() const;
  void addUnread(int clientId, int by = 1);

  std::weak_ptr<FFI> parent_;
  UiClock clock_;
  std::map<int, std::unique_ptr<CmFileLogList>> jobTables_;
  CmFileLogList* current_ = nullptr;
};

}  // namespace marovane::ui
