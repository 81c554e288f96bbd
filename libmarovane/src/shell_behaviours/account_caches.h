#pragma once

#include "shell_behaviours/shell_behaviours.h"

namespace marovane::standin {

// The account caches the UI keeps through the core: the address books and the device groups,
// one text each in the configuration folder, sealed to this machine (they hold the account's
// token); and the recent sessions' peers that the address book's sync reads: the home page's
// recent-peer store ("peers" of "<app name>_recent_peers.json" in the configuration folder, the
// build configuration's "recent_peers" until that file exists).
void registerAccountCaches(const BehaviourRegistrar& registrar);

}  // namespace marovane::standin
