#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace marovane::platform::launchd {

// Replaces the file at `path` with `text` so that launchd never reads a torn definition: the
// text goes to "<path>.tmp.<pid>" (created exclusively, mode 0644 whatever the umask), is
// flushed to stable storage and renamed over the target. On failure the temporary file is
// removed and the target keeps its previous content; the error is the operating system's.
// The owner is the writing process's.
vqx::Result<void, std::string> write_file_atomically(const std::filesystem::path& path, std::string_view text);

}  // namespace marovane::platform::launchd
