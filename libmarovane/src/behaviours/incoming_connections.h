#pragma once

namespace marovane::standin {

// The connections from outside that the stand-in announces to the connection-manager window,
// and what it keeps of them. Forgets them, as a restarted process would.
void forgetIncomingConnections();

}  // namespace marovane::standin
