#include "updater/testing/source_flags.h"

#include <algorithm>

#include "base/base64.h"

namespace marovane::updater::testing {

vqx::Result<SourceFlags, std::string> parse_source_flags(const std::vector<std::string>& args) {
  SourceFlags flags{builtin_update_source(), {}};
  std::optional<std::string> connect_to;
  std::vector<TrustedUpdateKey> keys;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--release-host" && has_value) {
      flags.source = flags.source.with_release_host(args[++i]);
    } else if (arg == "--connect-to" && has_value) {
      connect_to = args[++i];
    } else if (arg == "--check-url" && has_value) {
      flags.source.update_check_url = args[++i];
    } else if (arg == "--trusted-key" && has_value) {
      const std::string& value = args[++i];
      const auto colon = value.find(':');
      const auto key = colon == std::string::npos ? std::nullopt : vqx::decode_base64(value.substr(colon + 1));
      if (!key || key->size() != 32) return vqx::failure("--trusted-key wants ID:BASE64 of a 32-byte key: " + value);
      TrustedUpdateKey trusted{value.substr(0, colon), "ed25519", {}};
      std::copy(key->begin(), key->end(), trusted.public_key.begin());
      keys.push_back(std::move(trusted));
    } else {
      flags.rest.push_back(arg);
    }
  }
  if (!keys.empty()) flags.source.trusted_keys = std::move(keys);
  // The release host's name stays in the URLs and the TLS check; only the address changes.
  if (connect_to) flags.source.connect_to[flags.source.release_host] = *connect_to;
  return flags;
}

}  // namespace marovane::updater::testing
