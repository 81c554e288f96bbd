#pragma once

#include "config/lazy_record.h"
#include "config/local/local_config.h"

namespace vqx::config {

// The one LocalConfig of the process, loaded on first use and never re-read from the file.
// Lock order: this record's lock, then (inside get_or) the forced map's, then the default
// map's. Only local_options.cpp uses it; the test hooks forget it between cases.
LazyRecord<LocalConfig>& local_config_record();

}  // namespace vqx::config
