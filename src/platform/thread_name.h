#pragma once

#include <string>
#include <string_view>

// Names the calling thread for debuggers and process listings.
namespace marovane::platform {

// The longest name in bytes the system takes for a thread (without the terminating zero).
std::size_t max_thread_name_bytes();

// `name` cut to max_thread_name_bytes(), never inside a UTF-8 sequence.
std::string fitting_thread_name(std::string_view name);

// Names the calling thread with fitting_thread_name(name): the system refuses a longer name
// outright and the thread would keep its inherited one.
void set_current_thread_name(std::string_view name);

}  // namespace marovane::platform
