#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>
#include <utility>

#include <spdlog/logger.h>

namespace vqx::log {

// As a default argument, the place of the call that left it out. The compilers' builtins stand
// in for std::source_location, which not every compiler the project builds with offers yet.
constexpr spdlog::source_loc call_site(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                                       const char* function = __builtin_FUNCTION()) {
  return {file, line, function};
}

// A format string with the place of the call that passed it: the caller's place is a
// default argument of this implicit conversion, so a plain `logger->info("...", x)` carries
// its file and line without a macro. The format is checked at compile time as spdlog does.
template <typename... Args>
struct FormatAt {
  template <typename Text>
    requires std::convertible_to<const Text&, std::string_view>
  consteval FormatAt(const Text& text, spdlog::source_loc where = call_site()) : format(text), location(where) {}

  spdlog::format_string_t<Args...> format;
  spdlog::source_loc location;
};

// A module logger whose level calls record where they were made.
class Logger final : public spdlog::logger {
 public:
  using spdlog::logger::logger;

#define VQX_LOGGER_LEVEL_CALLS(name, level)                                                              \
  template <typename... Args>                                                                            \
  void name(FormatAt<std::type_identity_t<Args>...> format, Args&&... args) {                            \
    log(format.location, level, format.format, std::forward<Args>(args)...);                             \
  }                                                                                                      \
  template <typename T>                                                                                  \
  void name(const T& message, spdlog::source_loc where = call_site()) {                                  \
    log(where, level, message);                                                                          \
  }
  VQX_LOGGER_LEVEL_CALLS(trace, spdlog::level::trace)
  VQX_LOGGER_LEVEL_CALLS(debug, spdlog::level::debug)
  VQX_LOGGER_LEVEL_CALLS(info, spdlog::level::info)
  VQX_LOGGER_LEVEL_CALLS(warn, spdlog::level::warn)
  VQX_LOGGER_LEVEL_CALLS(error, spdlog::level::err)
  VQX_LOGGER_LEVEL_CALLS(critical, spdlog::level::critical)
#undef VQX_LOGGER_LEVEL_CALLS
};

}  // namespace vqx::log
