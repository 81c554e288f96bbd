#pragma once

#include <filesystem>
#include <optional>

#include "config/config_file_error.h"

namespace vqx::config {

// Called before a store replaces the file at `path`, with the error its last read gave. When
// that read rejected the content (bad TOML, bytes that are not UTF-8, not a regular file, too
// large), the file is kept aside so that a hand-edit or a damaged byte never destroys the ID,
// keys and settings it held. The error (logged) when that was needed but could not be done: the
// store must then leave the file alone.
std::optional<ConfigFileError> keep_rejected_file_aside(const std::filesystem::path& path,
                                                        const ConfigFileError& read_error);

// Called before a store replaces the file at `path` whose last read could not take the fields
// `unread` (values of another kind, which the store writes back as their defaults or without
// the entries): the file is kept aside in the same way and an error names those fields. Nothing
// to do when nothing was left unread; the error (logged) when the file could not be kept
// aside: the store must then leave it alone.
std::optional<ConfigFileError> keep_unread_fields_aside(const std::filesystem::path& path,
                                                        const UnreadFields& unread);

}  // namespace vqx::config
