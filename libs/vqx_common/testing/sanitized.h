#pragma once

namespace vqx::testing {

// Whether this build runs under the address or thread sanitizer, whose runtimes map their shadow
// memory and allocate beside the program: no bound on the program's memory holds them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace vqx::testing
