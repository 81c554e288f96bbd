#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "config/config_file_error.h"

namespace vqx::config {

// Replaces the file at `path` with `bytes`, creating missing parent folders (mode 0777 before
// the umask). The bytes go to a fresh temporary file beside the target, created exclusively
// with mode 0600 (never readable by others, not even for a moment), flushed to stable storage
// and then renamed over the target; the folder is synced after the rename. A reader, or a
// crash at any point, therefore finds the old file or the new one, never a torn or empty one.
// Every configuration file (Config, Config2, LocalConfig, the hardware-codec file) is written
// this way. Gives nothing on success; on failure the target is untouched and the temporary
// file is removed. Before writing, the temporary files of the same target left by a writer that
// is gone (its pid names no process and nobody holds the lock every writer keeps on its
// temporary file) are removed.
std::optional<ConfigFileError> write_file_atomically(const std::filesystem::path& path,
                                                     std::string_view bytes);

// Copies the file at `path` to a new file beside it, named after it with ".rejected-" and a
// number, mode 0600, synced. Used before a store replaces a file that was rejected on load,
// so a hand-edit or a damaged byte never destroys what the file held. What the bounded read
// refuses (not a regular file, or larger than kMaxConfigFileBytes) is moved to that name
// instead, since it cannot be copied. Gives the new name.
Result<std::filesystem::path, ConfigFileError> keep_file_aside(const std::filesystem::path& path);

}  // namespace vqx::config
