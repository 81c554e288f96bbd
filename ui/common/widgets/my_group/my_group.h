#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/widgets/address_book/account_tab_pages.h"
#include "common/widgets/my_group/accessible_items.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace marovane::ui {

class ErrorBanner;
class GroupModel;
class ObservableFlag;
class ObservableText;
class PeersView;
class UserModel;
class UserNetworkError;
class WindowContext;

// One row of the device-group tab's list: the group icon or the user's initial in a circle, the
// text, "Me" for the logged-in user, a thin line under it, and a tint while it is the chosen one.
// Screen readers hear its text and badge.
class AccessibleItemButton : public QAbstractButton {
  Q_OBJECT
 public:
  AccessibleItemButton(AccessibleItem item, QString meText, QWidget* parent = nullptr);

  const AccessibleItem& item() const { return item_; }
  void setItem(AccessibleItem item);
  bool highlighted() const { return highlighted_; }
  void setHighlighted(bool on);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateName();

  AccessibleItem item_;
  QString meText_;
  bool highlighted_ = false;
};

// The device-group tab: a Login button while nobody is logged in, the network error while the
// account has one, a progress bar while the first groups load, and otherwise the load error's
// banner above the groups and users with their search, beside the devices (below them upright).
// The search and the choice live in the group model, so they outlast the tab.
class MyGroup : public QWidget {
  Q_OBJECT
 public:
  enum class Page { login, networkError, loading, groups };
  struct Setup {
    // Makes the view of the devices.
    std::function<PeersView*(QWidget* parent)> makePeersView;
    // The upright layout: the list above the devices, at most a sixth of the screen high.
    bool portrait = false;
  };

  static constexpr int kPanelWidth = 150;

  MyGroup(WindowContext& context, Setup setup, QWidget* parent = nullptr);
  ~MyGroup() override;

  Page page() const { return page_; }
  QPushButton* loginButton() const { return account_.loginButton; }
  QLineEdit* searchField() const { return search_; }
  QWidget* panel() const { return panel_; }
  QScrollArea* list() const { return list_; }
  AccessibleItemsModel& items() { return items_; }
  QList<AccessibleItemButton*> itemButtons() const;
  ErrorBanner* errorBanner() const { return banner_; }
  // The devices; none outside the groups page.
  PeersView* peersView() const;

 private:
  void refresh();
  void showPage(Page page);
  void rebuildItems();
  void markChoice();
  void onRowsInserted(int first, int last);
  void onRowsRemoved(int first, int last);
  void onRowsChanged(int first, int last);
  void fitPortraitList();

  WindowContext& context_;
  Setup setup_;
  GroupModel& group_;
  UserModel& user_;
  std::function<QString(const QString&)> translate_;
  std::unique_ptr<UserNetworkError> networkError_;
  std::shared_ptr<ObservableText> loadError_;
  std::shared_ptr<ObservableFlag> loading_;
  AccessibleItemsModel items_;

  AccountTabPages account_;
  QWidget* loadingPage_ = nullptr;
  QWidget* groupsPage_ = nullptr;
  ErrorBanner* banner_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* panel_ = nullptr;
  QLineEdit* search_ = nullptr;
  QScrollArea* list_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  QPointer<QWidget> peers_;
  Page page_ = Page::login;
};

}  // namespace marovane::ui
