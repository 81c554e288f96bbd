#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>

#include "base/observable_values.h"

class QLabel;

namespace marovane::ui {

// A red circle with the unread count in white on one line; hidden while the count is absent
// or below 1. Follows the count.
class UnreadBadge : public QWidget {
  Q_OBJECT
 public:
  UnreadBadge(std::shared_ptr<ObservableCount> count, int size = 16, int fontSize = 10, QWidget* parent = nullptr);

  // Whether the badge is drawn now.
  bool isShown() const { return shown_; }
  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  std::shared_ptr<ObservableCount> count_;
  int size_;
  int fontSize_;
  bool shown_ = false;
};

UnreadBadge* unreadMessageCountBuilder(std::shared_ptr<ObservableCount> count, int size = 16, int fontSize = 10);

// An icon (a chat bubble by default) with a count badge of size 12 and font size 8 at its top
// right corner.
class UnreadTopRight : public QWidget {
  Q_OBJECT
 public:
  UnreadTopRight(std::shared_ptr<ObservableCount> count, QPixmap icon, QWidget* parent = nullptr);
  UnreadBadge* badge() const { return badge_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* icon_;
  UnreadBadge* badge_;
};

// The default icon of the top-right badge: a chat bubble.
QPixmap chatIcon(int size = 20);

UnreadTopRight* unreadTopRightBuilder(std::shared_ptr<ObservableCount> count, QPixmap icon = chatIcon());

}  // namespace marovane::ui
