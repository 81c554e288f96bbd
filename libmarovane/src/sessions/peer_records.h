#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace marovane::standin {

// One stored tunnel of a peer: this machine's port, and the host and port the peer reaches.
struct StoredTunnel {
  std::int32_t localPort = 0;
  std::string remoteHost;
  std::int32_t remotePort = 0;
};

// The peers' stored records, in "<app name>_peers.json" of the configuration folder (one object
// per peer ID), answered whole as stored. A peer without one answers an empty record: no host
// name, no tunnels.
// "port_forwards" lists the tunnels as [local port, remote host, remote port] in the order they
// were added. Every change replaces the file at once, whole; one lock guards it.
class PeerRecords {
 public:
  static PeerRecords& instance();

  nlohmann::ordered_json record(const std::string& peerId);
  std::vector<StoredTunnel> tunnels(const std::string& peerId);
  // A tunnel with the same local port is replaced in its place.
  void addTunnel(const std::string& peerId, const StoredTunnel& tunnel);
  void removeTunnel(const std::string& peerId, std::int32_t localPort);

 private:
  PeerRecords() = default;
  // The records as stored; none when the file is missing or does not read. `forChange`: a file
  // that does not read is kept aside first, since the change will replace it.
  nlohmann::ordered_json load(bool forChange = false);
  void store(const nlohmann::ordered_json& records);

  std::mutex mutex_;
};

}  // namespace marovane::standin
