#pragma once

#include <functional>

#include "generated_bridge/marovane_operation_ids.h"
#include "standin/behaviours.h"

namespace marovane::standin {

using BehaviourRegistrar = std::function<void(bridge::OperationId operation, Behaviour behaviour)>;

// Gives the stand-in its behaviours for the UI's account HTTP: main_http_request starts a real
// request, main_get_http_status answers its poll; the external sign-in (main_account_auth, its
// cancel and its result) and the device's description for a login. Call once when the stand-in starts, with the
// registrar that the other behaviours go through.
void registerShellBehaviours(const BehaviourRegistrar& registrar = setBehaviour);

}  // namespace marovane::standin
