#pragma once

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "common/widgets/address_book/account_tab_pages.h"
#include "common/widgets/menu_item_description.h"

class QProgressBar;
class QPushButton;
class QStackedLayout;

namespace marovane::ui {

class AbModel;
class AddressBookTagPanel;
class ErrorBanner;
class ObservableFlag;
class ObservableText;
class PeerViewValues;
class UserModel;
class UserNetworkError;
class WindowContext;

// The parts of the address-book tab that other pieces of the page bring: the book selector,
// the tag menu's add dialogs and its "Sort tags" and "Sync with recent sessions" switches. An
// absent part leaves its place empty: its menu entry is not offered.
struct AddressBookSlots {
  std::function<QWidget*(QWidget* parent)> bookSelector;
  std::function<void()> addId;
  std::function<void()> addTag;
  std::function<MenuItemSpec()> sortTagsSwitch;
  std::function<MenuItemSpec()> syncSwitch;
};

struct AddressBookSetup {
  ShowPopupMenu showMenu;
  // Opens a web address in the system's browser.
  std::function<void(const QString& url)> openUrl;
  // Makes the view of the address-book peers beside the tag panel.
  std::function<QWidget*(QWidget* parent)> makePeersView;
  AddressBookSlots slots;
  // The upright layout: the tag panel across the top, the peers below it.
  bool portrait = false;
};

// The content of the address-book tab. Logged out it offers a login; with a network error it
// shows the error and a retry; otherwise the current book's loading and error state above the
// tag panel and the book's peer cards side by side (upright, the panel above the cards). The tags filter the cards: a tapped chip
// joins or leaves the filter. Everything it shows comes from the window's address-book and
// account models, and it changes them only through their operations.
class AddressBook : public QWidget {
  Q_OBJECT
 public:
  enum class Page { login, networkError, books };

  AddressBook(WindowContext& context, AddressBookSetup setup, QWidget* parent = nullptr);
  ~AddressBook() override;

  Page page() const { return page_; }
  QPushButton* loginButton() const { return account_.loginButton; }
  AddressBookTagPanel* tagPanel() const { return tagPanel_; }
  // The peer view; none outside the books page.
  QWidget* peersView() const { return peersView_; }
  QProgressBar* progress() const { return progress_; }
  ErrorBanner* pullErrorBanner() const { return pullBanner_; }
  ErrorBanner* pushErrorBanner() const { return pushBanner_; }

  // The tag-panel menu's entries for the book current now.
  std::vector<MenuItemSpec> tagMenuItems();
  // A chip's menu: Rename, Change Color, Delete.
  std::vector<MenuItemSpec> chipMenuItems(const QString& tag);
  QWidget* openTagMenu(QPoint globalPos);
  QWidget* openChipMenu(const QString& tag, QPoint globalPos);

 private:
  void refresh();
  void followCurrentBook();
  void showPage(Page page);

  WindowContext& context_;
  AddressBookSetup setup_;
  AbModel& ab_;
  UserModel& user_;
  PeerViewValues& values_;
  std::function<QString(const QString&)> translate_;
  std::unique_ptr<UserNetworkError> networkError_;
  std::shared_ptr<ObservableText> pullError_;
  std::shared_ptr<ObservableFlag> loading_;
  std::shared_ptr<ObservableText> pushError_;
  std::shared_ptr<ObservableFlag> neverLoading_;

  AccountTabPages account_;
  QWidget* booksPage_ = nullptr;
  QProgressBar* progress_ = nullptr;
  ErrorBanner* pullBanner_ = nullptr;
  ErrorBanner* pushBanner_ = nullptr;
  QWidget* mainArea_ = nullptr;
  AddressBookTagPanel* tagPanel_ = nullptr;
  QPointer<QWidget> peersView_;
  Page page_ = Page::login;
  std::vector<QMetaObject::Connection> bookConnections_;
};

}  // namespace marovane::ui
