#pragma once

#include <string>

// The brand this build is made for, chosen when the build is configured. All values are
// public: the app name, the rendezvous host, the rendezvous server's public key, the key
// that verifies a custom-client configuration, the domain of the public service, the default
// account server and the labels the servers put in front of what they sign.
namespace marovane::brand {

struct BrandProfile {
  // A stock build keeps the product's own name and settings; a branded one applies the brand
  // step at start.
  bool branded = false;
  std::string app_name;           // 21 characters when branded
  std::string host;               // 17 characters when branded
  // The rendezvous server's Ed25519 public key (Base64 of 32 bytes, 44 characters): the
  // brand's, or the stock product's. Used while the option "key" is empty.
  std::string server_key;
  std::string custom_client_key;  // Base64 of the 32-byte Ed25519 public key of custom.txt
  // Hosts in this domain are the makers' public servers; any other is self-hosted.
  std::string public_domain;
  // The account server used when neither the options nor a rendezvous host name one.
  std::string api_server;
  // In front of the rendezvous server's signed key-exchange parameters (11 bytes).
  std::string key_exchange_params_label;
  // In front of the switch-grant verifier's hash input (21 bytes) and of the signed
  // switch-grant message (12 bytes); the account server checks with the same.
  std::string switch_grant_verifier_label;
  std::string switch_grant_signing_label;
};

// The profile the build was configured with.
const BrandProfile& build_brand_profile();

}  // namespace marovane::brand
