#include <ifaddrs.h>
#include <algorithm>
#include <utility>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include "device/link_addresses.h"

namespace vqx::device {

std::optional<std::vector<LinkAddress>> list_link_addresses() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::vector<LinkAddress> addresses;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    // Longer hardware addresses than the structure declares are never six bytes long; only
    // their length matters.
    LinkAddress address(link->sll_halen);
    std::copy_n(link->sll_addr, std::min<std::size_t>(address.size(), sizeof link->sll_addr), address.begin());
    addresses.push_back(std::move(address));
  }
  ::freeifaddrs(list);
  return addresses;
}

}  // namespace vqx::device
