#pragma once

#include <filesystem>

#include "config/config_file_error.h"

namespace vqx::config {

// Called before a store replaces the file at `path`, with the error its last read gave. When
// that read rejected the content (bad TOML, bytes that are not UTF-8, not a regular file, too
// large), the file is kept aside so that a hand-edit or a damaged byte never destroys the ID,
// keys and settings it held. False when that was needed but could not be done: the store must
// then leave the file alone.
bool keep_rejected_file_aside(const std::filesystem::path& path, const ConfigFileError& read_error);

}  // namespace vqx::config
