#include "models/cm_file_model/cm_file_log_list.h"

namespace marovane::ui {

namespace {

QList<int> changedRoles(const CmFileLog& before, const CmFileLog& after) {
  QList<int> roles;
  if (before.fileName != after.fileName) roles << CmFileLogList::FileNameRole << Qt::DisplayRole;
  if (before.id != after.id) roles << CmFileLogList::IdRole;
  if (before.action != after.action) roles << CmFileLogList::ActionRole;
  if (before.state != after.state) roles << CmFileLogList::StateRole;
  if (before.finishedSize != after.finishedSize) roles << CmFileLogList::FinishedSizeRole;
  if (before.totalSize != after.totalSize) roles << CmFileLogList::TotalSizeRole;
  if (before.speed != after.speed) roles << CmFileLogList::SpeedRole;
  if (before.err != after.err) roles << CmFileLogList::ErrRole;
  if (before.lastTransferred != after.lastTransferred || before.lastSampleMs != after.lastSampleMs) {
    roles << CmFileLogList::SampleRole;
  }
  return roles;
}

}  // namespace

QVariant CmFileLogList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !isValidRow(index.row())) return {};
  const CmFileLog& log = at(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case FileNameRole:
      return log.fileName;
    case IdRole:
      return log.id;
    case ActionRole:
      return cmFileActionText(log.action);
    case StateRole:
      return int(log.state);
    case FinishedSizeRole:
      return qint64(log.finishedSize);
    case TotalSizeRole:
      return qint64(log.totalSize);
    case SpeedRole:
      return log.speed;
    case ErrRole:
      return log.err;
    case SampleRole:
      return qint64(log.lastTransferred);
    default:
      return {};
  }
}

QHash<int, QByteArray> CmFileLogList::roleNames() const {
  return {{Qt::DisplayRole, "display"},         {FileNameRole, "fileName"}, {IdRole, "id"},
          {ActionRole, "action"},               {StateRole, "state"},       {FinishedSizeRole, "finishedSize"},
          {TotalSizeRole, "totalSize"},         {SpeedRole, "speed"},       {ErrRole, "err"},
          {SampleRole, "sample"}};
}

int CmFileLogList::indexOfId(int id) const {
  for (int row = 0; row < size(); ++row) {
    if (at(row).id == id) return row;
  }
  return -1;
}

bool CmFileLogList::change(int row, const std::function<void(CmFileLog&)>& edit) {
  if (!isValidRow(row)) return false;
  CmFileLog after = at(row);
  edit(after);
  const QList<int> roles = changedRoles(at(row), after);
  if (roles.isEmpty()) return true;
  update(row, [&after](CmFileLog& log) { log = std::move(after); }, roles);
  return true;
}

}  // namespace marovane::ui
