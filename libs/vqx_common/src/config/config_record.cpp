#include "config/config_record.h"

namespace vqx::config {

LazyRecord<Config>& config_record() {
  static LazyRecord<Config> record([] { return Config::after_load(); });
  return record;
}

LazyRecord<Config2>& config2_record() {
  static LazyRecord<Config2> record([] { return Config2::load(); });
  return record;
}

}  // namespace vqx::config
