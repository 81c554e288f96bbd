#pragma once

#include <QStackedWidget>
#include <QStyledItemDelegate>

#include "base/ui_clock.h"

class QListView;

namespace marovane::ui {

class JobController;
class MyTheme;

// Paints one job row: the job's icon (a bin for a deletion, else an arrow pointing left for a
// receive and right for a send), its path with the start elided, its status, a progress bar for
// a running transfer (its label changes colour over the filled part), and at the right end the
// Resume button (paused jobs only) and the Delete button. Presses on the buttons act through
// the job list.
class JobRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 78;

  JobRowDelegate(JobController& jobs, std::function<QString(const QString&)> translate, MyTheme& theme,
                 QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // The label of the progress bar: the percentage, and the speed once the core reported.
  QString progressLabel(int row) const;
  // Where the buttons of a row stand.
  QRect deleteRect(const QRect& row) const;
  QRect resumeRect(const QRect& row) const;

 private:
  JobController& jobs_;
  std::function<QString(const QString&)> translate_;
  MyTheme& theme_;
};

// The right column of the page: a card "No transfers in progress" while the job table is empty,
// else the list of job rows.
class JobList : public QStackedWidget {
  Q_OBJECT
 public:
  JobList(JobController& jobs, std::function<QString(const QString&)> translate, MyTheme& theme,
          QWidget* parent = nullptr);
  QListView* list() const { return list_; }
  JobRowDelegate* delegate() const { return delegate_; }

 private:
  void showCurrent();

  JobController& jobs_;
  QListView* list_;
  JobRowDelegate* delegate_;
};

}  // namespace marovane::ui
