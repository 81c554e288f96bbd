#include <ifaddrs.h>
#include <net/if_dl.h>
#include <sys/socket.h>

#include "device/link_addresses.h"

namespace vqx::device {

std::optional<std::vector<LinkAddress>> list_link_addresses() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::vector<LinkAddress> addresses;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_LINK) continue;
    const auto* link = reinterpret_cast<const sockaddr_dl*>(entry->ifa_addr);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(LLADDR(link));
    addresses.emplace_back(bytes, bytes + link->sdl_alen);
  }
  ::freeifaddrs(list);
  return addresses;
}

}  // namespace vqx::device
