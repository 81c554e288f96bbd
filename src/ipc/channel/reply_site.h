#pragma once

#include <cstdint>
#include <source_location>

namespace marovane::ipc {

#if defined(__cpp_lib_source_location)
using ReplySite = std::source_location;
#else
// The standard library's std::source_location needs a builtin that clang 14 (the fuzz builds)
// lacks; its older builtins give the same place.
class ReplySite {
 public:
  static constexpr ReplySite current(const char* file = __builtin_FILE(), std::uint_least32_t line = __builtin_LINE(),
                                     std::uint_least32_t column = __builtin_COLUMN()) noexcept {
    return ReplySite(file, line, column);
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return column_; }

 private:
  constexpr ReplySite(const char* file, std::uint_least32_t line, std::uint_least32_t column)
      : file_(file), line_(line), column_(column) {}

  const char* file_;
  std::uint_least32_t line_;
  std::uint_least32_t column_;
};
#endif

}  // namespace marovane::ipc
