#include "common/widgets/address_book/user_network_error.h"

#include "generated_bridge/bridge_result.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

UserNetworkError::UserNetworkError(UserModel& user, QObject* parent) : NetworkErrorSource(parent), user_(user) {
  connect(&user_.networkError, &ObservableText::changed, this, &NetworkErrorSource::changed);
  connect(&user_.isServerError, &ObservableFlag::changed, this, &NetworkErrorSource::changed);
}

QString UserNetworkError::networkError() const { return user_.networkError.value(); }

bool UserNetworkError::isErrorFromServer() const { return user_.isServerError.value(); }

void UserNetworkError::refreshCurrentUser() { bridge::runLogged(user_.refreshCurrentUser(), "refresh current user"); }

}  // namespace marovane::ui
