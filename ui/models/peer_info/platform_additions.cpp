// PeerInfo's platform additions: their readings and the two ways events change them.

#include <climits>
#include <exception>
#include <string>

#include "log/log.h"
#include "models/peer_info/peer_info.h"

namespace marovane::ui {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kIsWayland = "is_wayland";
constexpr const char* kIddImpl = "idd_impl";
constexpr const char* kMarovaneVirtualDisplays = "marovane_virtual_displays";
constexpr const char* kAmyuniVirtualDisplays = "amyuni_virtual_displays";
constexpr const char* kIsInstalled = "is_installed";

auto logger() { return vqx::log::get("App::peer_info"); }

bool isInteger(const Json& value) { return value.is_number_integer() || value.is_number_unsigned(); }

bool fitsInt(const Json& value) {
  if (!isInteger(value)) return false;
  if (value.is_number_unsigned()) return value.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
  const auto number = value.get<long long>();
  return number >= INT_MIN && number <= INT_MAX;
}

// A decoded object, or none with the decoder's complaint in `error`.
std::optional<Json> decodeObject(const QString& text, std::string& error) {
  try {
    auto json = Json::parse(text.toStdString());
    if (json.is_object()) return json;
    error = "not an object";
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  return std::nullopt;
}

}  // namespace

bool PeerInfo::isWayland() const {
  const auto it = platformAdditions.find(kIsWayland);
  return it != platformAdditions.end() && it->is_boolean() && it->get<bool>();
}

bool PeerInfo::isMarovaneIdd() const {
  const auto it = platformAdditions.find(kIddImpl);
  return it != platformAdditions.end() && *it == "marovane_idd";
}

bool PeerInfo::isAmyuniIdd() const {
  const auto it = platformAdditions.find(kIddImpl);
  return it != platformAdditions.end() && *it == "amyuni_idd";
}

std::vector<int> PeerInfo::MarovaneVirtualDisplays() const {
  std::vector<int> indices;
  const auto it = platformAdditions.find(kMarovaneVirtualDisplays);
  if (it == platformAdditions.end() || !it->is_array()) return indices;
  for (const auto& element : *it) {
    if (fitsInt(element)) indices.push_back(element.get<int>());
  }
  return indices;
}

int PeerInfo::amyuniVirtualDisplayCount() const {
  const auto it = platformAdditions.find(kAmyuniVirtualDisplays);
  return it != platformAdditions.end() && fitsInt(*it) ? it->get<int>() : 0;
}

bool PeerInfo::offersVirtualDisplays() const {
  return platform == QStringLiteral("Windows") && isInstalled() && (isMarovaneIdd() || isAmyuniIdd());
}

bool PeerInfo::isInstalled() const {
  if (platform != QLatin1String("Windows")) return true;
  const auto it = platformAdditions.find(kIsInstalled);
  return it != platformAdditions.end() && it->is_boolean() && it->get<bool>();
}

bool PeerInfo::replacePlatformAdditions(const QString& text) {
  if (text.isEmpty()) return false;
  std::string error;
  auto decoded = decodeObject(text, error);
  if (!decoded) {
    logger()->warn("Failed to decode platformAdditions {}", error);
    return false;
  }
  platformAdditions = std::move(*decoded);
  return true;
}

void PeerInfo::mergePlatformAdditions(const std::optional<QString>& text) {
  if (!text) return;
  if (!platformAdditions.is_object()) platformAdditions = Json::object();
  if (text->isEmpty()) {
    platformAdditions.erase(kMarovaneVirtualDisplays);
    platformAdditions.erase(kAmyuniVirtualDisplays);
    return;
  }
  std::string error;
  const auto update = decodeObject(*text, error);
  if (!update) {
    logger()->warn("Failed to decode platformAdditions {}", error);
    return;
  }
  for (const auto& [key, value] : update->items()) platformAdditions[key] = value;
  // The virtual displays are reported whole: a key missing from an update means there are none.
  for (const char* key : {kMarovaneVirtualDisplays, kAmyuniVirtualDisplays}) {
    if (!update->contains(key)) platformAdditions.erase(key);
  }
}

QString PeerInfo::platformAdditionsText() const {
  return QString::fromStdString(platformAdditions.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace marovane::ui
