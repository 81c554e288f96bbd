#include <pthread.h>

#include "platform/thread_name.h"

namespace marovane::platform {

namespace {

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

// 16 bytes with the terminating zero (TASK_COMM_LEN).
std::size_t max_thread_name_bytes() { return 15; }

std::string fitting_thread_name(std::string_view name) {
  if (name.size() <= max_thread_name_bytes()) return std::string(name);
  std::size_t end = max_thread_name_bytes();
  while (end > 0 && is_continuation_byte(name[end])) --end;
  return std::string(name.substr(0, end));
}

void set_current_thread_name(std::string_view name) {
  const std::string fitting = fitting_thread_name(name);
  ::pthread_setname_np(::pthread_self(), fitting.c_str());
}

}  // namespace marovane::platform
