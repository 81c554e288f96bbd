#pragma once

#include <string_view>

namespace vqx::tls {

// The public web roots compiled into the program, as one PEM text. Its definition is
// generated at configure time, in a library of its own.
std::string_view builtin_root_certificates_pem();

}  // namespace vqx::tls
