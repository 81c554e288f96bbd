#include "proxy/any_error.h"

namespace vqx::proxy {

std::string AnyError::message() const {
  if (const auto* io = get_if<stream::IoError>()) return io->message();
  if (const auto* proxy = get_if<ProxyError>()) return proxy->message();
  if (const auto* socks = get_if<Socks5Error>()) return socks->message;
  return std::get<std::string>(carried_);
}

bool AnyError::is_deadline_elapsed() const {
  const auto* io = get_if<stream::IoError>();
  return io != nullptr && io->kind() == stream::IoErrorKind::DeadlineElapsed;
}

}  // namespace vqx::proxy
