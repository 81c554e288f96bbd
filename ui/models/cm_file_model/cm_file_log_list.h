#pragma once

#include <QHash>
#include <QVariant>
#include <functional>

#include "models/cm_file_model/cm_file_log.h"
#include "models/list_model/typed_list_model.h"

namespace marovane::ui {

// One client's file log in report order: a new entry is one inserted row, a report on an entry
// one dataChanged of that row with the roles whose values differ.
class CmFileLogList : public TypedListModel<CmFileLog> {
  Q_OBJECT

 public:
  enum Role {
    // The path shown; also Qt::DisplayRole.
    FileNameRole = Qt::UserRole + 1,
    IdRole,
    // The CmFileAction, as its text form.
    ActionRole,
    // The JobState, as its number.
    StateRole,
    FinishedSizeRole,
    TotalSizeRole,
    SpeedRole,
    ErrRole,
    // The "transferred" count of the entry's last speed sample.
    SampleRole,
  };

  explicit CmFileLogList(QObject* parent = nullptr) : TypedListModel<CmFileLog>(parent) {}

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The row of the entry with that id, or -1.
  int indexOfId(int id) const;
  // Changes the entry at `row` and reports the roles the change touched; nothing when none
  // did.
  bool change(int row, const std::function<void(CmFileLog&)>& edit);
};

}  // namespace marovane::ui
