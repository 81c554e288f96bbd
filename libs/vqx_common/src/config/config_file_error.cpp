#include "config/config_file_error.h"

#include <iomanip>
#include <sstream>

#include "base/whole_file.h"

namespace vqx::config {

namespace {

// The path between double quotes (quotes and backslashes inside it escaped), so that an empty
// one, or one that ends in blanks, can be read in a log line.
std::string quoted(const std::string& path) {
  std::ostringstream text;
  text << std::quoted(path);
  return text.str();
}

}  // namespace

std::string ConfigFileError::message() const {
  switch (kind) {
    case Kind::Toml: return "Bad TOML data";
    case Kind::CreateDirectory: return "Failed to create directory";
    case Kind::Load: return "Failed to load configuration file";
    case Kind::BadDirectory: return "Bad configuration directory: " + quoted(detail) + " is a root or prefix";
    case Kind::Serialize: return "Failed to serialize configuration data into TOML";
    case Kind::Write: return "Failed to write configuration file";
    case Kind::Read: return "Failed to read configuration file";
    case Kind::Open: return "Failed to open configuration file";
    case Kind::Permissions: return "Failed to set configuration file permissions";
  }
  return "Failed to write configuration file";
}

bool ConfigFileError::is_not_found() const {
  return kind == Kind::Load && system_error == std::errc::no_such_file_or_directory;
}

bool ConfigFileError::is_refused_file() const {
  return kind == Kind::Read && vqx::is_refused_file(system_error);
}

bool ConfigFileError::is_rejected_content() const {
  return kind == Kind::Toml || (kind == Kind::Read && system_error == invalid_data_error()) || is_refused_file();
}

std::string store_failure(std::string_view suffix, const ConfigFileError& error) {
  return "Failed to store " + std::string(suffix) + " config: " + error.message();
}

std::error_code invalid_data_error() { return std::make_error_code(std::errc::illegal_byte_sequence); }

}  // namespace vqx::config
