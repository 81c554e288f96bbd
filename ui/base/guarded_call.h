#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace marovane::ui {

// What an exception says: its what() text, "unknown error" for anything that is not a
// std::exception, "" for none.
std::string exceptionText(const std::exception_ptr& error);

// Logs a failure that reached an entry from the Qt loop as "<name>: <what>". Never throws.
void logGuardedFailure(std::string_view name, const std::exception_ptr& error) noexcept;

// The guard of every entry from the Qt loop that the application object's notify does not
// cover (and of those that run where there is none, such as a test's own loop): runs fn and
// catches whatever it throws, logs it under `name` and returns. Nothing thrown may reach the
// event loop or unwind through Qt's code. True when fn returned normally.
template <typename Fn>
bool guardedCall(std::string_view name, Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (...) {
    logGuardedFailure(name, std::current_exception());
    return false;
  }
}

}  // namespace marovane::ui
