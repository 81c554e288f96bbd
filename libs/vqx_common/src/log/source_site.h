#pragma once

#include <cstdint>
#include <source_location>

namespace vqx::log {

#if defined(__cpp_lib_source_location)
using SourceSite = std::source_location;
#else
// The standard library's std::source_location needs a builtin that clang 14 (the fuzz builds)
// lacks; its older builtins give the same place.
class SourceSite {
 public:
  static constexpr SourceSite current(const char* file = __builtin_FILE(), std::uint_least32_t line = __builtin_LINE(),
                                      std::uint_least32_t column = __builtin_COLUMN()) noexcept {
    return SourceSite(file, line, column);
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return column_; }

 private:
  constexpr SourceSite(const char* file, std::uint_least32_t line, std::uint_least32_t column)
      : file_(file), line_(line), column_(column) {}

  const char* file_;
  std::uint_least32_t line_;
  std::uint_least32_t column_;
};
#endif

}  // namespace vqx::log
