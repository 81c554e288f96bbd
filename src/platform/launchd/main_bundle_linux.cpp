#include <filesystem>

#include "base/utf8.h"
#include "platform/launchd/main_bundle.h"
#include "platform/plist/plist_reader.h"
#include "platform/process_info.h"

namespace marovane::platform::launchd {

std::optional<std::string> bundle_identifier_of_executable(const std::string& executable_path) {
  const std::filesystem::path macos = std::filesystem::path(executable_path).parent_path();
  const std::filesystem::path contents = macos.parent_path();
  const std::filesystem::path bundle = contents.parent_path();
  if (macos.filename() != "MacOS" || contents.filename() != "Contents" || bundle.extension() != ".app" ||
      bundle.stem().empty()) {
    return std::nullopt;
  }
  auto identifier = plist::top_level_value_of_file((contents / "Info.plist").string(), "CFBundleIdentifier");
  if (!identifier) return std::nullopt;
  return vqx::utf8_lossy(*identifier);
}

std::optional<std::string> main_bundle_identifier() {
  const auto executable = current_executable_path();
  if (!executable) return std::nullopt;
  return bundle_identifier_of_executable(*executable);
}

}  // namespace marovane::platform::launchd
