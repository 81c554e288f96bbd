#pragma once

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "base/observable_values.h"
#include "common/view_elements/remote_block.h"

class QStackedWidget;

namespace marovane::ui {

class CmEnv;
class DesktopTab;
class RemoteBlock;
class TabItem;

// The area under the tab bar: the side page (chat or file log) at the left when the window is
// wide enough, the card column at the right (see cmPageWidths).
class CmPageArea : public QWidget {
  Q_OBJECT
 public:
  CmPageArea(QWidget* sidePage, QWidget* cards, QWidget* parent = nullptr);
  QWidget* sidePage() const { return side_; }
  QWidget* cards() const { return cards_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* side_;
  QWidget* cards_;
};

// The connection-manager window's content: "Waiting" under a small title bar while there is no
// client, else one tab per client with its card, an unread badge on each tab and the side page
// beside the cards. While the remote side may not operate the window, the cards and the side
// page stop taking pointer input whenever remote mouse input has just arrived.
class ConnectionManager : public QWidget {
  Q_OBJECT
 public:
  explicit ConnectionManager(std::shared_ptr<CmEnv> env, QWidget* parent = nullptr);
  ~ConnectionManager() override;

  bool showsWaiting() const;
  DesktopTab* tabView() const { return tab_; }
  QWidget* sidePageContent() const { return sideContent_; }
  CmPageArea* pageArea() const { return area_; }
  // Set while remote mouse input blocks the cards, and the side page; none while the remote side
  // may operate the window.
  std::shared_ptr<ObservableFlag> cardsBlocked() const { return cardsBlocked_; }
  std::shared_ptr<ObservableFlag> sideBlocked() const { return sideBlocked_; }
  // The unread count a tab's badge shows.
  std::shared_ptr<ObservableCount> unreadOf(int clientId);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onSelected(const QString& key);
  void updateView();
  void updateSidePage();
  void decorateTab(TabItem& item);
  void followUnreadCounts(int first, int last);
  void recheckBlocks();
  RemoteBlockProbe mouseProbe();
  QWidget* buildWaitingView();
  QWidget* buildPageArea(QWidget* pageView);

  std::shared_ptr<CmEnv> env_;
  bool remoteAllowed_ = false;
  QStackedWidget* stack_ = nullptr;
  QWidget* waiting_ = nullptr;
  DesktopTab* tab_ = nullptr;
  CmPageArea* area_ = nullptr;
  QWidget* sideHolder_ = nullptr;
  QPointer<QWidget> sideContent_;
  // The side page shows this client's chat or log (-1: nothing).
  int sideClientId_ = -1;
  bool sideIsLog_ = false;
  std::shared_ptr<ObservableFlag> cardsBlocked_;
  std::shared_ptr<ObservableFlag> sideBlocked_;
  QPointer<RemoteBlock> cardsBlock_;
  QPointer<RemoteBlock> sideBlock_;
  QMap<int, std::shared_ptr<ObservableCount>> unread_;
};

}  // namespace marovane::ui
