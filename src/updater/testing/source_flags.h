#pragma once

#include <optional>
#include <string>
#include <vector>

#include "updater/source/update_source.h"

// The flags with which the updater's test tools point an update source at test servers:
// --release-host H, --connect-to ADDR:PORT (the release host's connections go there),
// --trusted-key ID:BASE64 (repeatable; the keys then replace the built-in one) and
// --check-url URL. The daemon itself takes none of them.
namespace marovane::updater::testing {

struct SourceFlags {
  UpdateSource source;
  std::vector<std::string> rest;  // the arguments that are not source flags, in order
};

// The built-in source changed by the flags among `args`; the error names a flag it could not
// read.
vqx::Result<SourceFlags, std::string> parse_source_flags(const std::vector<std::string>& args);

inline constexpr const char* kSourceFlagsUsage =
    "[--release-host H] [--connect-to ADDR:PORT] [--trusted-key ID:BASE64] [--check-url URL]";

}  // namespace marovane::updater::testing
