#include "vqxs_http/sync/account_sync.h"

#include <mutex>

namespace marovane::vqxs_http {
namespace {

std::mutex state_mutex;
bool synced = false;

}  // namespace

bool account_sync_flag() {
  std::lock_guard lock(state_mutex);
  return synced;
}

void set_account_sync_flag(bool value) {
  std::lock_guard lock(state_mutex);
  synced = value;
}

}  // namespace marovane::vqxs_http
