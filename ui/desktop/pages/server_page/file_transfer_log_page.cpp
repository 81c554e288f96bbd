#include "desktop/pages/server_page/file_transfer_log_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTransform>
#include <QVBoxLayout>
#include <cmath>

#include "common/view_elements/app_assets.h"
#include "common/widgets/shared_routines.h"
#include "desktop/pages/server_page/cm_rules.h"
#include "models/cm_file_model/cm_file_log_list.h"
#include "models/cm_file_model/cm_file_model.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

constexpr int kActionIconSize = 22;
const QColor kIconColor(0x7a, 0x86, 0x99);

struct ActionLook {
  const char* icon;
  const char* label;
  bool turned = false;
};

std::optional<ActionLook> lookOf(CmFileAction action) {
  switch (action) {
    case CmFileAction::remoteToLocal:
      return ActionLook{"assets/arrow.svg", "Send"};
    case CmFileAction::localToRemote:
      return ActionLook{"assets/arrow.svg", "Receive", true};
    case CmFileAction::remove:
      return ActionLook{"assets/trash.svg", "Delete"};
    case CmFileAction::createDir:
      return ActionLook{"assets/folder_new.svg", "Create Folder"};
    case CmFileAction::rename:
      return ActionLook{"assets/cm_move.svg", "Rename"};
    case CmFileAction::none:
      break;
  }
  return std::nullopt;
}

QLabel* plainLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

CmFileLogCard::CmFileLogCard(const Translator& translate, QWidget* parent) : QWidget(parent), translate_(translate) {
  setObjectName(QStringLiteral("cmFileLogCard"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#cmFileLogCard{background:palette(base);border-radius:8px;}"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(10);
  auto* actionColumn = new QVBoxLayout;
  actionColumn->setSpacing(2);
  icon_ = new QLabel(this);
  icon_->setAlignment(Qt::AlignCenter);
  action_ = plainLabel(this);
  action_->setAlignment(Qt::AlignCenter);
  // A long label ("Create Folder") takes two lines in the narrow column.
  action_->setWordWrap(true);
  QFont small = action_->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  action_->setFont(small);
  actionColumn->addWidget(icon_);
  actionColumn->addWidget(action_);
  actionColumn->addStretch(1);
  auto* actionBox = new QWidget(this);
  actionBox->setFixedWidth(72);
  actionBox->setLayout(actionColumn);
  row->addWidget(actionBox);

  auto* details = new QVBoxLayout;
  details->setSpacing(3);
  path_ = plainLabel(this);
  path_->setWordWrap(true);
  // Paths break anywhere, not only at spaces.
  path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  total_ = plainLabel(this);
  speed_ = plainLabel(this);
  state_ = plainLabel(this);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setTextVisible(true);
  progress_->setMaximumHeight(16);
  details->addWidget(path_);
  details->addWidget(total_);
  details->addWidget(speed_);
  details->addWidget(state_);
  details->addWidget(progress_);
  row->addLayout(details, 1);
}

void CmFileLogCard::showLog(const CmFileLog& log) {
  if (shownAction_ != log.action) {
    shownAction_ = log.action;
    const std::optional<ActionLook> look = lookOf(log.action);
    if (look) {
      QPixmap picture = svgAsset(QString::fromLatin1(look->icon), QSize(kActionIconSize, kActionIconSize), kIconColor);
      if (look->turned) picture = picture.transformed(QTransform().rotate(180));
      icon_->setPixmap(picture);
      action_->setText(translate_(QString::fromLatin1(look->label)));
    } else {
      icon_->clear();
      action_->clear();
    }
    icon_->setVisible(look.has_value());
    action_->setVisible(look.has_value());
  }
  path_->setText(log.fileName);
  const bool sized = log.totalSize > 0;
  const bool inProgress = log.state == JobState::inProgress;
  total_->setVisible(sized);
  if (sized) total_->setText(translate_(QStringLiteral("Total")) + u' ' + readableFileSize(double(log.totalSize)));
  speed_->setVisible(sized && inProgress);
  if (sized && inProgress) {
    speed_->setText(translate_(QStringLiteral("Speed")) + u' ' + readableFileSize(log.speed) + QStringLiteral("/s"));
  }
  const bool stateShown = log.isTransfer() && !inProgress;
  state_->setVisible(stateShown);
  if (stateShown) state_->setText(log.display(translate_));
  progress_->setVisible(sized && inProgress);
  if (sized && inProgress) {
    const int percent = int(std::floor(100.0 * double(log.finishedSize) / double(log.totalSize)));
    progress_->setValue(percent);
    progress_->setFormat(QString::number(percent) + u'%');
  }
}

FileTransferLogPage::FileTransferLogPage(CmFileModel& model, Translator translate, QWidget* parent)
    : QWidget(parent), model_(model), translate_(std::move(translate)) {
  setObjectName(QStringLiteral("fileTransferLogPage"));
  stack_ = new QStackedLayout(this);

  empty_ = new QWidget(this);
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->addStretch(1);
  auto* picture = new QLabel(empty_);
  picture->setPixmap(svgAsset(QStringLiteral("assets/transfer.svg"), QSize(48, 48)));
  picture->setAlignment(Qt::AlignCenter);
  auto* notice = new QLabel(translate_(QStringLiteral("No transfers in progress")), empty_);
  notice->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(picture);
  emptyColumn->addWidget(notice);
  emptyColumn->addStretch(1);
  stack_->addWidget(empty_);

  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget;
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(8, 8, 8, 8);
  rows_->setSpacing(6);
  rows_->addStretch(1);
  scroll_->setWidget(list);
  stack_->addWidget(scroll_);

  connect(&model_, &CmFileModel::currentJobTableChanged, this, [this] { follow(model_.currentJobTable()); });
  follow(model_.currentJobTable());
}

bool FileTransferLogPage::showsEmptyNotice() const { return stack_->currentWidget() == empty_; }

void FileTransferLogPage::follow(CmFileLogList* list) {
  for (const QMetaObject::Connection& connection : listConnections_) disconnect(connection);
  listConnections_.clear();
  list_ = list;
  if (list) {
    listConnections_ << connect(list, &QAbstractItemModel::rowsInserted, this,
                                [this](const QModelIndex&, int first, int last) {
                                  for (int row = first; row <= last; ++row) insertCard(row);
                                  updateEmptyNotice();
                                });
    listConnections_ << connect(list, &QAbstractItemModel::rowsRemoved, this,
                                [this](const QModelIndex&, int first, int last) {
                                  for (int row = last; row >= first; --row) {
                                    if (row >= cards_.size()) continue;
                                    CmFileLogCard* card = cards_.takeAt(row);
                                    rows_->removeWidget(card);
                                    delete card;
                                  }
                                  updateEmptyNotice();
                                });
    listConnections_ << connect(list, &QAbstractItemModel::dataChanged, this,
                                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                  for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                                    if (row < cards_.size() && list_->isValidRow(row)) cards_[row]->showLog(list_->at(row));
                                  }
                                });
  }
  rebuild();
}

void FileTransferLogPage::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  for (CmFileLogCard* card : cards_) {
    rows_->removeWidget(card);
    delete card;
  }
  cards_.clear();
  if (list_) {
    for (int row = 0; row < list_->size(); ++row) insertCard(row);
  }
  updateEmptyNotice();
}

void FileTransferLogPage::insertCard(int row) {
  auto* card = new CmFileLogCard(translate_, scroll_->widget());
  card->showLog(list_->at(row));
  rows_->insertWidget(row, card);
  cards_.insert(row, card);
}

void FileTransferLogPage::updateEmptyNotice() { stack_->setCurrentWidget(cards_.isEmpty() ? empty_ : scroll_); }

}  // namespace marovane::ui
