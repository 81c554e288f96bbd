#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vqx::config {

// Why a configuration file could not be read or written. The message is the only text that
// is logged for it; the system error or parser detail stays available to callers that need
// to tell cases apart (a missing file is not worth a log line).
struct ConfigFileError {
  enum class Kind {
    Toml,             // not valid TOML, or does not fit the record
    CreateDirectory,  // the parent folder cannot be created
    Load,             // the file cannot be opened for reading
    BadDirectory,     // the target path has no folder part
    Serialize,        // the record cannot be written as TOML
    Write,            // the text cannot be written, or the rename fails
    Read,             // the file cannot be read whole as UTF-8 text
    Open,             // the temporary file cannot be created
    Permissions,      // the mode of the temporary file cannot be set
  };

  Kind kind;
  std::error_code system_error;  // empty for parser errors
  std::string detail;            // the parser's description, or the path for BadDirectory

  std::string message() const;

  // The open failed because nothing exists at the path.
  bool is_not_found() const;
  // The read refused what stands at the path: not a regular file (a FIFO, a device, a link to
  // one) or larger than any configuration file grows.
  bool is_refused_file() const;
  // The file was rejected for what it holds or is: bad TOML, a record that does not fit, bytes
  // that are not UTF-8, or a refused file. Such a file is kept aside before a store replaces it.
  bool is_rejected_content() const;
};

// The fields of one file that its read could not take whole, as TOML paths of the form
// "options.b": a value of another kind, or the entries of another kind in a map or a list. The
// file itself reads; a store writes these fields back as their defaults or without the entries.
using UnreadFields = std::vector<std::string>;

// "Failed to store ", the file's suffix, " config: " and the error's message: the line a failed
// store logs and the text it gives its caller.
std::string store_failure(std::string_view suffix, const ConfigFileError& error);

// The error code used for content that is not valid UTF-8.
std::error_code invalid_data_error();

}  // namespace vqx::config
