#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The files the daemon carries inside its executable: the two launchd job templates and the
// app's three administrator scripts (first install, removal, interactive update).
namespace marovane::platform::launchd {

class EmbeddedResources {
 public:
  // The bytes of the entry named exactly `name`; nothing for any other name.
  static std::optional<std::span<const std::uint8_t>> get(std::string_view name);
};

}  // namespace marovane::platform::launchd
