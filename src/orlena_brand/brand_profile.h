#pragma once

#include <string>

// The brand this build is made for, chosen when the build is configured. All values are
// public: the app name, the rendezvous host, the rendezvous server's public key, the key
// that verifies a custom-client configuration and the domain of the public service.
namespace marovane::brand {

struct BrandProfile {
  // A stock build keeps the product's own name and settings; a branded one applies the brand
  // step at start.
  bool branded = false;
  std::string app_name;           // 21 characters when branded
  std::string host;               // 17 characters when branded
  std::string server_key;         // Base64 of 32 bytes, 44 characters, when branded
  std::string custom_client_key;  // Base64 of the 32-byte Ed25519 public key of custom.txt
  // Hosts in this domain are the makers' public servers; any other is self-hosted.
  std::string public_domain;
};

// The profile the build was configured with.
const BrandProfile& build_brand_profile();

}  // namespace marovane::brand
