#include <objc/message.h>
#include <objc/runtime.h>

#include "base/utf8.h"
#include "platform/launchd/main_bundle.h"

namespace marovane::platform::launchd {
namespace {

// The class and selectors are looked up once and kept for the life of the process.
struct BundleApi {
  Class bundle_class = objc_getClass("NSBundle");
  SEL main_bundle = sel_registerName("mainBundle");
  SEL bundle_identifier = sel_registerName("bundleIdentifier");
  SEL utf8_string = sel_registerName("UTF8String");
};

const BundleApi& bundle_api() {
  static const BundleApi api;
  return api;
}

}  // namespace

std::optional<std::string> main_bundle_identifier() {
  const BundleApi& api = bundle_api();
  if (api.bundle_class == nullptr) return std::nullopt;
  using ObjectCall = id (*)(id, SEL);
  using TextCall = const char* (*)(id, SEL);
  const id bundle = reinterpret_cast<ObjectCall>(objc_msgSend)(reinterpret_cast<id>(api.bundle_class), api.main_bundle);
  if (bundle == nullptr) return std::nullopt;
  const id identifier = reinterpret_cast<ObjectCall>(objc_msgSend)(bundle, api.bundle_identifier);
  if (identifier == nullptr) return std::nullopt;
  const char* text = reinterpret_cast<TextCall>(objc_msgSend)(identifier, api.utf8_string);
  if (text == nullptr) return std::nullopt;
  return vqx::utf8_lossy(text);
}

std::optional<std::string> bundle_identifier_of_executable(const std::string&) { return main_bundle_identifier(); }

}  // namespace marovane::platform::launchd
