#include "log/log_location.h"

#include "config/paths.h"

namespace vqx::log {

// The configuration code owns the home folder and the app name (which branding may change at
// start-up), so the log folder follows the same rules as the preference files.
std::filesystem::path log_dir() { return config::log_dir(); }

}  // namespace vqx::log
