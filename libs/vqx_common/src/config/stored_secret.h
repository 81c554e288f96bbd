#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace vqx::config {

struct OpenedSecret {
  std::string value;
  bool decrypted = false;
  // The file should be stored again: a plain value waits to be sealed, or the stored form is
  // not the wanted version.
  bool store_again = false;
};

// The plain text of a stored secret. A text in the stored-secret form ("00" and Base64) that
// opens with the machine key gives its plaintext; anything else is given back unchanged with
// decrypted false. store_again is false for "" and for a sealed value this machine cannot
// open (it stays in the file as it is), true for any other plain value.
OpenedSecret decrypt_or_original(std::string_view stored, std::string_view wanted_version);

// The text to store for a secret: the previous stored text when it still opens to exactly
// `plain` (so an unchanged secret keeps its bytes in the file), else a fresh seal of `plain`.
// Fails with encrypt_secret's error for a secret too long to seal.
Result<std::string, std::string> keep_or_encrypt_secret(std::string_view plain, std::string_view previous_stored);

// The in-memory value of a secret field read from a file. Unlike decrypt_or_original, a
// sealed value that does not open on this machine is logged and treated as unset, never
// taken as the secret itself.
OpenedSecret open_stored_secret(std::string_view stored, std::string_view field);

// The text to write for a secret field: keep_or_encrypt_secret, except that an unset secret
// whose stored value cannot be opened here keeps that value (it may open again, for instance
// once the machine identifier is readable), and a secret that cannot be sealed keeps the
// previous stored value with an error line instead of being stored empty.
std::string secret_to_store(std::string_view plain, std::string_view previous_stored, std::string_view field);

}  // namespace vqx::config
