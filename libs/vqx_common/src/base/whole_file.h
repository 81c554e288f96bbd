#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "base/result.h"

namespace vqx {

// Why a whole-file read gave nothing: the file would not open, or reading it failed part way.
struct WholeFileError {
  enum class Stage { Open, Read };
  Stage stage;
  std::error_code code;
};

// The bytes of the file at `path`, read with the system's calls. Files read while the app starts
// are read this way rather than through a C++ stream: the process's first stream, even one that
// fails to open, sets up the whole standard locale and pages in much of the C++ runtime.
Result<std::string, WholeFileError> read_whole_file(const std::filesystem::path& path);

}  // namespace vqx
