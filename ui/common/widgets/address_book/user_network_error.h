#pragma once

#include "common/view_elements/network_error_widget.h"

namespace marovane::ui {

class UserModel;

// The network-error panel's view of the logged-in account: the last failed refresh of the
// current user, and a retry that refreshes it again.
class UserNetworkError : public NetworkErrorSource {
  Q_OBJECT
 public:
  explicit UserNetworkError(UserModel& user, QObject* parent = nullptr);

  QString networkError() const override;
  bool isErrorFromServer() const override;
  void refreshCurrentUser() override;

 private:
  UserModel& user_;
};

}  // namespace marovane::ui
