#pragma once

#include <string>

#include "config/lazy_record.h"

namespace vqx::config {

// The process's current temporary password, made on first use with the options then in force.
// Only temporary_password.cpp reads and writes it; the test hooks forget it between cases.
LazyRecord<std::string>& temporary_password_cell();

}  // namespace vqx::config
