#pragma once

#include "log/source_site.h"

namespace marovane::ipc {

// Where a reply was made, as the caller's source place.
using ReplySite = vqx::log::SourceSite;

}  // namespace marovane::ipc
