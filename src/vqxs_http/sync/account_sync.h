#pragma once

// The process-wide state of the synchronisation with the account server.
namespace marovane::vqxs_http {

// Whether the account server's settings are synchronised to this device. Nothing in this
// program starts a synchronisation, so it stays false.
bool account_sync_flag();
void set_account_sync_flag(bool synced);

}  // namespace marovane::vqxs_http
