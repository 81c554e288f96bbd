#include "ipc/channel/blocking_pool.h"

namespace marovane::ipc {

asio::thread_pool& blocking_pool() {
  static asio::thread_pool pool(4);
  return pool;
}

}  // namespace marovane::ipc
