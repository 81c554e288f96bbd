#pragma once

#include <concepts>
#include <source_location>
#include <string_view>
#include <type_traits>
#include <utility>

#include <spdlog/logger.h>

namespace vqx::log {

// A format string with the place of the call that passed it: the caller's location is the
// default argument of this implicit conversion, so a plain `logger->info("...", x)` carries
// its file and line without a macro. The format is checked at compile time as spdlog does.
template <typename... Args>
struct FormatAt {
  template <typename Text>
    requires std::convertible_to<const Text&, std::string_view>
  consteval FormatAt(const Text& text, std::source_location where = std::source_location::current())
      : format(text), location(where) {}

  spdlog::format_string_t<Args...> format;
  std::source_location location;
};

// A module logger whose level calls record where they were made.
class Logger final : public spdlog::logger {
 public:
  using spdlog::logger::logger;

#define VQX_LOGGER_LEVEL_CALLS(name, level)                                                              \
  template <typename... Args>                                                                            \
  void name(FormatAt<std::type_identity_t<Args>...> format, Args&&... args) {                            \
    log(source_of(format.location), level, format.format, std::forward<Args>(args)...);                 \
  }                                                                                                      \
  template <typename T>                                                                                  \
  void name(const T& message, std::source_location where = std::source_location::current()) {           \
    log(source_of(where), level, message);                                                               \
  }
  VQX_LOGGER_LEVEL_CALLS(trace, spdlog::level::trace)
  VQX_LOGGER_LEVEL_CALLS(debug, spdlog::level::debug)
  VQX_LOGGER_LEVEL_CALLS(info, spdlog::level::info)
  VQX_LOGGER_LEVEL_CALLS(warn, spdlog::level::warn)
  VQX_LOGGER_LEVEL_CALLS(error, spdlog::level::err)
  VQX_LOGGER_LEVEL_CALLS(critical, spdlog::level::critical)
#undef VQX_LOGGER_LEVEL_CALLS

 private:
  static spdlog::source_loc source_of(const std::source_location& where) {
    return {where.file_name(), static_cast<int>(where.line()), where.function_name()};
  }
};

}  // namespace vqx::log
