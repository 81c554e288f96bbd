#pragma once

#include <string>
#include <system_error>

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

// The error code used for content that is not valid UTF-8.
std::error_code invalid_data_error();

}  // namespace vqx::config
