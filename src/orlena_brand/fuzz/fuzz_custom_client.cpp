// Feeds arbitrary bytes as a bundle's custom.txt, through the loader that reads it at start:
// once as the file's whole content, and once as the settings of a file that this fuzzer signs
// with its own key, so that the reading of the JSON and the routing of the settings run. The
// process-wide settings a load fills are emptied after each input.
#include <sodium.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/sodium_ready.h"
#include "config/app_name.h"
#include "config/settings_map.h"
#include "log/log.h"
#include "orlena_brand/custom_client.h"

namespace {

namespace fs = std::filesystem;
using namespace marovane;

// A bundle of the fuzzer's own in a temporary folder, removed when the process ends.
struct Bundle {
  fs::path folder;
  fs::path executable;
  fs::path custom_txt;
  Bundle() {
    std::string pattern = (fs::temp_directory_path() / "fuzz-custom-client-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    fs::create_directories(folder / "App.app/Contents/MacOS");
    fs::create_directories(folder / "App.app/Contents/Resources");
    executable = folder / "App.app/Contents/MacOS/App";
    custom_txt = folder / "App.app/Contents/Resources/custom.txt";
    std::atexit([] {
      std::error_code error;
      fs::remove_all(bundle().folder, error);
    });
  }
  // Never destroyed: the clean-up at exit still reads its folder.
  static const Bundle& bundle() {
    static const Bundle* const made = new Bundle();
    return *made;
  }
};

struct Signer {
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  brand::BrandProfile profile = brand::build_brand_profile();
  Signer() {
    vqx::ensure_sodium_ready();
    unsigned char seed[crypto_sign_SEEDBYTES];
    std::fill(std::begin(seed), std::end(seed), 0x2a);
    crypto_sign_seed_keypair(public_key, secret_key, seed);
    profile.custom_client_key = vqx::encode_base64({public_key, sizeof public_key});
  }
  std::string signed_file(const std::uint8_t* data, std::size_t size) const {
    std::vector<unsigned char> signed_message(size + crypto_sign_BYTES);
    unsigned long long length = 0;
    crypto_sign(signed_message.data(), &length, data, size, secret_key);
    return vqx::encode_base64({signed_message.data(), static_cast<std::size_t>(length)}) + "\n";
  }
};

void load(const std::string& content, const Signer& signer) {
  {
    std::ofstream out(Bundle::bundle().custom_txt, std::ios::binary | std::ios::trunc);
    out << content;
  }
  brand::load_custom_client_config(signer.profile, Bundle::bundle().executable);
  for (vqx::config::SettingsMap* map :
       {&vqx::config::default_settings(), &vqx::config::override_settings(), &vqx::config::default_display_settings(),
        &vqx::config::override_display_settings(), &vqx::config::default_local_settings(),
        &vqx::config::override_local_settings(), &vqx::config::hard_settings(), &vqx::config::builtin_settings()}) {
    map->clear();
  }
  vqx::config::set_app_name("Marovane");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Signer signer = [] {
    // A refused file is logged each time; the fuzzer's own output stays readable without it.
    vqx::log::get("libmarovane::common")->set_level(spdlog::level::off);
    return Signer();
  }();
  load(std::string(reinterpret_cast<const char*>(data), size), signer);
  load(signer.signed_file(data, size), signer);
  return 0;
}
