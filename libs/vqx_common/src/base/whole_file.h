#pragma once

#include <cstddef>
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

// Why read_regular_file refused a file that it could open.
enum class RefusedFile {
  NotRegular = 1,  // a FIFO, a device, a socket (a link is judged by what it points to)
  TooLarge,        // more than the limit the caller gave
};
std::error_code make_error_code(RefusedFile refusal);
// Whether the code is one of read_regular_file's refusals.
bool is_refused_file(const std::error_code& code);

// read_whole_file for files that others may have planted: only a regular file is read, and only
// up to `max_bytes`. Anything else fails at Stage::Read with a RefusedFile code, except a folder,
// which fails with EISDIR as reading one would. The file is opened without waiting, so a FIFO
// without a writer never blocks the caller, and a device is refused before it is opened.
Result<std::string, WholeFileError> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace vqx

template <>
struct std::is_error_code_enum<vqx::RefusedFile> : std::true_type {};
