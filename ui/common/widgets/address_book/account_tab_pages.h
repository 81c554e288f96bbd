#pragma once

#include <QString>
#include <functional>

class QPushButton;
class QStackedLayout;
class QWidget;

namespace marovane::ui {

class UserNetworkError;
class WindowContext;

// The first pages of a tab that lists the account's peers: a centred "Login" button while nobody
// is signed in, then the network error while the account server cannot be reached. The tab adds
// its own pages to `stack` after these two.
struct AccountTabPages {
  QStackedLayout* stack = nullptr;
  QWidget* login = nullptr;
  QPushButton* loginButton = nullptr;
  QWidget* networkError = nullptr;
};

AccountTabPages buildAccountTabPages(QWidget* tab, WindowContext& context, UserNetworkError& networkError,
                                     const std::function<QString(const QString&)>& translate,
                                     const QString& loginButtonName);

}  // namespace marovane::ui
