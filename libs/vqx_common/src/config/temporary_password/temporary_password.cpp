#include "config/temporary_password/temporary_password.h"

#include <cstddef>

#include "config/config.h"
#include "config/temporary_password/random_string.h"
#include "config/temporary_password/temporary_password_cell.h"

namespace vqx::config {

LazyRecord<std::string>& temporary_password_cell() {
  static LazyRecord<std::string> cell([] { return new_temporary_password(); });
  return cell;
}

namespace {

std::size_t temporary_password_length() {
  const std::string length = Config::get_option("temporary-password-length");
  if (length == "10") return 10;
  if (length == "8") return 8;
  return 6;
}

}  // namespace

std::string new_temporary_password() {
  const std::size_t length = temporary_password_length();
  const bool numeric = Config::get_option("allow-numeric-one-time-password") == "Y";
  return random_string(length, numeric ? kDigitAlphabet : kReadableAlphabet);
}

void update_temporary_password() {
  // Made before the lock so readers never wait for the generator.
  std::string fresh = new_temporary_password();
  temporary_password_cell().write([&](std::string& current) { current = std::move(fresh); });
}

std::string temporary_password() {
  return temporary_password_cell().read([](const std::string& current) { return current; });
}

bool hide_cm_allowed() {
  // Each option is read only when the ones before it allowed hiding.
  return Config::get_option("approve-mode") == "password" &&
         Config::get_option("verification-method") == "use-permanent-password" &&
         Config::get_option("allow-hide-cm") == "Y";
}

}  // namespace vqx::config
