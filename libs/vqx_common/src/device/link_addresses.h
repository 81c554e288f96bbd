#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vqx::device {

using LinkAddress = std::vector<std::uint8_t>;

// The link-layer addresses of the network interfaces, in the order the system lists them;
// none when the interfaces cannot be listed. The platform's implementation, chosen by the build.
std::optional<std::vector<LinkAddress>> list_link_addresses();

}  // namespace vqx::device
