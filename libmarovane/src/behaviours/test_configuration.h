#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace marovane::standin {

// The environment variable that names the stand-in's build configuration: a JSON file with
//   "build-flags": {"custom-client", "incoming-only", "outgoing-only", "disable-ab",
//                   "disable-account", "disable-group-panel", "disable-settings": bool},
//   "default-settings" / "override-settings": {key: text}, routed into the option maps as the
//                   custom-client configuration of a branded build would be,
//   "languages": [{"code": text, "name": text, "texts": {key: translation}}].
// Without it the stand-in is an ordinary build without translations.
inline constexpr const char* kConfigurationVariable = "MAROVANE_STANDIN_CONFIG";

struct Language {
  std::string code;
  std::string name;
  std::map<std::string, std::string> texts;
};

struct TestConfiguration {
  std::map<std::string, bool> buildFlags;
  std::vector<Language> languages;

  bool flag(const std::string& name) const {
    auto it = buildFlags.find(name);
    return it != buildFlags.end() && it->second;
  }
  const Language* language(const std::string& code) const;
};

// The configuration in force, read on first use: from the file the environment names, with
// its settings routed into the option maps. A file that cannot be used is logged and the
// ordinary build's configuration is used.
std::shared_ptr<const TestConfiguration> testConfiguration();
// Forgets it (and empties the option maps), so that the next use reads it again.
void forgetTestConfiguration();

}  // namespace marovane::standin
