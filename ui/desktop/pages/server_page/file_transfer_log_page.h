#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "common/translate/translate.h"
#include "models/cm_file_model/cm_file_log.h"

class QLabel;
class QProgressBar;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace marovane::ui {

class CmFileLogList;
class CmFileModel;

// One entry of the file log: the action with its picture, the path, and for a transfer its
// size, speed and state or progress.
class CmFileLogCard : public QWidget {
  Q_OBJECT
 public:
  CmFileLogCard(const Translator& translate, QWidget* parent = nullptr);
  void showLog(const CmFileLog& log);

 private:
  Translator translate_;
  QLabel* icon_ = nullptr;
  QLabel* action_ = nullptr;
  QLabel* path_ = nullptr;
  QLabel* total_ = nullptr;
  QLabel* speed_ = nullptr;
  QLabel* state_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::optional<CmFileAction> shownAction_;
};

// The side page of a file-transfer client: its file log, one card per entry in report order,
// or a notice while there is none. Follows the log of the selected client row by row.
class FileTransferLogPage : public QWidget {
  Q_OBJECT
 public:
  FileTransferLogPage(CmFileModel& model, Translator translate, QWidget* parent = nullptr);

  const QList<CmFileLogCard*>& cards() const { return cards_; }
  bool showsEmptyNotice() const;

 private:
  void follow(CmFileLogList* list);
  void rebuild();
  void insertCard(int row);
  void updateEmptyNotice();

  CmFileModel& model_;
  Translator translate_;
  QPointer<CmFileLogList> list_;
  QList<QMetaObject::Connection> listConnections_;
  QStackedLayout* stack_ = nullptr;
  QWidget* empty_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  QList<CmFileLogCard*> cards_;
};

}  // namespace marovane::ui
