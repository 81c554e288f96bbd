#pragma once

#include "config/config.h"
#include "config/config2.h"
#include "config/lazy_record.h"

namespace vqx::config {

// The process-wide records, each loaded on its first use (Config::after_load, Config2::load)
// and kept for the life of the process. Getters use read(), setters use write() and store the
// record's file from inside it.
LazyRecord<Config>& config_record();
LazyRecord<Config2>& config2_record();

}  // namespace vqx::config
