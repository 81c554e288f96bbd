#pragma once

#include <string>
#include <string_view>

namespace vqx::url {

// The percent-encode sets of the URL standard, each a superset of the one before.
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

// Escapes the bytes of `text` that lie in `set`; a "%" stays as it is, so escapes are kept.
std::string percent_encode(std::string_view text, EncodeSet set);
// Replaces each "%" with two hex digits by its byte; other "%" stay.
std::string percent_decode(std::string_view text);

}  // namespace vqx::url
