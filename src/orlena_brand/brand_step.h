#pragma once

#include "orlena_brand/brand_profile.h"

namespace marovane::brand {

// A branded profile's fixed settings: the app name, the rendezvous and relay servers with the
// server key, and the forced options. A stock profile changes nothing.
void apply_brand_step(const BrandProfile& profile);

}  // namespace marovane::brand
