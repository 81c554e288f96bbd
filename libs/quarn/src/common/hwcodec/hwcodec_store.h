#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hwcodec/hwcodec_config.h"

// The process's hardware-codec configuration: kept in memory, with a copy in the configuration
// file of suffix "_hwcodec" that nothing reads back.
namespace quarn::hwcodec {

// Reads `json` (an unreadable text gives the default configuration), stores it in the file,
// keeps it in memory and marks a configuration as received. Never fails toward the caller; a
// failed file store is logged and the memory copy is taken all the same.
void set_hwcodec_config(std::string_view json);

// A copy of the configuration; none before any set_hwcodec_config.
std::optional<HwCodecConfig> get_hwcodec_config();

// Whether set_hwcodec_config has run in this process.
bool hwcodec_config_ready();

// The TOML document of the file: the key "config" holding the pretty JSON text.
std::string hwcodec_file_document(const HwCodecConfig& config);

// Forgets the configuration and the received mark (tests only).
void reset_hwcodec_config_for_tests();

}  // namespace quarn::hwcodec
