#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "base/observable_values.h"
#include "base/ui_clock.h"
#include "models/user_model/account_records.h"
#include "utils/http_service/http_types.h"

namespace marovane::ui {

class PlatformFFI;

// What the account state asks of the address-book and group models after every change of login:
// pull again (the address books with the force "list and current"), or forget what they hold.
// Each is optional; until a model is there its step does nothing.
struct AccountPeerModels {
  std::function<QCoro::Task<void>()> pullAb;
  std::function<QCoro::Task<void>()> pullGroup;
  std::function<QCoro::Task<void>()> resetAb;
  std::function<QCoro::Task<void>()> resetGroup;
};

// What the account state shows in its window: the loading overlay (given the untranslated text;
// returns its dismissal) and a red toast (the text as given). Absent, nothing is shown.
struct UserModelView {
  std::function<std::function<void()>(const QString& text)> showLoading;
  std::function<void(const QString& text)> showErrorToast;
};

// The account state of one window: who is logged in to the account server, the last network
// error, and the account requests the UI makes itself (login, the current-user refresh, logout
// and the external login options). The login lives in the local options "access_token" and
// "user_info"; after every change of login the address books and groups are pulled again.
//
// Lives on the window's UI thread; the bridge and the clock outlive it.
class UserModel : public QObject {
  Q_OBJECT
 public:
  UserModel(PlatformFFI& ffi, const UiClock& clock, QObject* parent = nullptr);

  // The account user name: non-empty means logged in. A change clears `networkError`.
  ObservableText userName{QString(), this};
  ObservableText displayName{QString(), this};
  ObservableText avatar{QString(), this};
  // The text of the last failed current-user refresh.
  ObservableText networkError{QString(), this};
  // The last refresh failed because the server answered with an "error".
  ObservableFlag isServerError{false, this};

  bool isLogin() const { return !userName.value().isEmpty(); }
  // The display name unless blank, else the user name.
  QString displayNameOrUserName() const;
  // "Display (@name)" when a display name differs from the user name, else the user name; "" when
  // nobody is logged in.
  QString accountLabelWithHandle() const;

  void setPeerModels(AccountPeerModels models) { peerModels_ = std::move(models); }
  void setView(UserModelView view) { view_ = std::move(view); }

  // Confirms or updates the stored user with the server; never fails (a failure shows in
  // `networkError`). Runs once at a time.
  QCoro::Task<void> refreshCurrentUser();
  // Sends a login; the reply, or the server's refusal or another failure. A reply that carries
  // a login also updates the user; the token is stored by the caller.
  QCoro::Task<AccountResult<LoginResponse>> login(LoginRequest request);
  // Reads a login reply body, updating the user when it carries a login.
  AccountResult<LoginResponse> getLoginResponseFromAuthBody(const AccountJson& body);
  // Logs out at the given server (else the configured one), waiting for it at most 2 s, and ends
  // logged out in every case.
  QCoro::Task<void> logOut(std::optional<QString> apiServer = std::nullopt);
  // Forgets the login; with `resetOther` the address books and groups too.
  QCoro::Task<void> reset(bool resetOther = false);
  // The external login options the server offers, each a map with "name" and perhaps "icon".
  QCoro::Task<AccountResult<std::vector<AccountJson>>> queryOidcLoginOptions();
  // The stored "user_info" as an object; none when there is none or it is no JSON object.
  std::optional<AccountJson> getLocalUserInfo() const;
  // Pulls the address books and the groups side by side.
  QCoro::Task<void> updateOtherModels();

 private:
  QString localOption(std::string_view key) const;
  void setLocalOption(std::string_view key, const QString& value);
  void updateLocalUserInfo();
  void parseAndUpdateUser(const UserPayload& user);
  // The outcome of the current-user request: none when the user was applied, else the failure.
  std::optional<QString> applyCurrentUserAnswer(const HttpResponse& response);

  PlatformFFI& ffi_;
  const UiClock& clock_;
  AccountPeerModels peerModels_;
  UserModelView view_;
  bool refreshing_ = false;
};

}  // namespace marovane::ui
