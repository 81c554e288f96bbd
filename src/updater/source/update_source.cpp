#include "updater/source/update_source.h"

namespace marovane::updater {
namespace {

// The release key's public half; the signing half never leaves the release machine.
constexpr std::array<std::uint8_t, 32> kBuiltinPublicKey = {
    0x27, 0xd9, 0x72, 0x8c, 0x5c, 0xaf, 0x66, 0x2e, 0x7d, 0x8f, 0x9b, 0x96, 0xb8, 0xd1, 0x86, 0x07,
    0xb5, 0xa4, 0x2a, 0x0a, 0xa6, 0x57, 0xc4, 0x93, 0xbb, 0x4c, 0xce, 0x23, 0x8f, 0xd0, 0xc2, 0xcc};

}  // namespace

std::string release_download_prefix_for(const std::string& host) {
  return "https://" + host + "/" + kReleaseOwner + "/" + kReleaseRepository + "/releases/download/";
}

UpdateSource UpdateSource::with_release_host(const std::string& host) const {
  UpdateSource source = *this;
  source.release_host = host;
  source.release_download_prefix = release_download_prefix_for(host);
  return source;
}

const UpdateSource& builtin_update_source() {
  static const UpdateSource source = [] {
    UpdateSource built;
    built.release_host = "github.com";
    built.release_download_prefix = release_download_prefix_for(built.release_host);
    built.update_check_url = "https://api.marovane.com/version/latest";
    built.trusted_keys.push_back(TrustedUpdateKey{"marovane-2025-r01", "ed25519", kBuiltinPublicKey});
    return built;
  }();
  return source;
}

}  // namespace marovane::updater
