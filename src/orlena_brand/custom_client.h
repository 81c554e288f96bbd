#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "orlena_brand/brand_profile.h"

// The start-up loader of the brand and the signed custom-client configuration "custom.txt"
// (the bundle's Resources folder: "../Resources" from the executable's folder).
namespace marovane::brand {

// The brand step, then custom.txt when it is present and correctly signed. Never fails:
// problems are logged and end the load early. `executable` stands for the running executable
// (tests place a bundle of their own).
void load_custom_client_config(const BrandProfile& profile = build_brand_profile(),
                               const std::optional<std::filesystem::path>& executable = std::nullopt);

// Applies the content of custom.txt (outer white space removed), verified with the Base64
// Ed25519 public key.
void apply_custom_settings(std::string_view text, std::string_view public_key_base64);

}  // namespace marovane::brand
