#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The checks a text passes before the TOML library parses it. The library has two faults that a
// damaged or planted file reaches:
// - dotted keys nest tables without any bound (it bounds only arrays and inline tables), and
//   the library and every reader after it walk the tree by recursion: a header of 40,000
//   dotted parts, 80 KB of text, overflows the stack;
// - its test for non-ASCII whitespace reaches an unreachable point (undefined behaviour) for
//   most characters from U+00A1 to U+FEFE, and it runs that test on characters it meets where
//   a space may stand, which in invalid text can be anywhere (it reads a number on past a
//   quote, a date on past a line break).
// Both are refused here, before the library sees the text. For the second, a text with
// characters beyond ASCII is parsed first with each of their bytes masked as '@', which TOML,
// like them, takes only in strings and comments: the text goes on only when that parses, so
// that every such character is read as text. Inside text the library runs its test in one
// place, on the first character it keeps after a line-ending backslash of a multi-line basic
// string; a character beyond ASCII there, which this system never writes, is refused too.
namespace vqx::config {

// How deep the values of a document may nest: tables (each part of a dotted key or table
// header is one level), arrays and inline tables together. The library's own bound on nested
// arrays and inline tables is 256; no file these records make goes beyond 3.
inline constexpr std::size_t kMaxTomlNesting = 256;

// Why the library must not parse `text`; nullopt when it may. A document the library would
// refuse anyway may pass: the scan only looks for the two faults.
std::optional<std::string> toml_hazard(std::string_view text);

}  // namespace vqx::config
