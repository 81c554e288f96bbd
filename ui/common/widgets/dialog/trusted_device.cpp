#include "common/widgets/dialog/trusted_device.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kMillisPerDay = 86'400'000;

const Json& member(const Json& entry, const char* key) {
  const auto it = entry.find(key);
  if (it == entry.end()) throw TrustedDeviceError(std::string("a trusted device has no \"") + key + "\"");
  return *it;
}

std::int64_t integer(const Json& entry, const char* key) {
  const Json& value = member(entry, key);
  if (!value.is_number_integer()) throw TrustedDeviceError(std::string("\"") + key + "\" of a trusted device is no integer");
  return value.get<std::int64_t>();
}

QString text(const Json& entry, const char* key) {
  const Json& value = member(entry, key);
  if (!value.is_string()) throw TrustedDeviceError(std::string("\"") + key + "\" of a trusted device is no text");
  return QString::fromStdString(value.get<std::string>());
}

QByteArray bytes(const Json& entry, const char* key) {
  const Json& value = member(entry, key);
  if (!value.is_array()) throw TrustedDeviceError(std::string("\"") + key + "\" of a trusted device is no list");
  QByteArray result;
  result.reserve(qsizetype(value.size()));
  for (const Json& byte : value) {
    if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255) {
      throw TrustedDeviceError(std::string("\"") + key + "\" of a trusted device holds a value that is no byte");
    }
    result.append(char(byte.get<std::uint64_t>()));
  }
  return result;
}

TrustedDevice deviceOf(const Json& entry) {
  if (!entry.is_object()) throw TrustedDeviceError("a trusted device is no object");
  TrustedDevice device;
  device.recordId = bytes(entry, "record_id");
  device.time = integer(entry, "time");
  device.expiresAt = integer(entry, "expires_at");
  device.id = text(entry, "id");
  device.name = text(entry, "name");
  device.platform = text(entry, "platform");
  return device;
}

Json byteList(const QByteArray& bytes) {
  Json list = Json::array();
  for (const char byte : bytes) list.push_back(static_cast<unsigned char>(byte));
  return list;
}

}  // namespace

TrustedDevice TrustedDevice::fromJson(const QByteArray& entryJson) {
  const Json entry = Json::parse(entryJson.toStdString(), nullptr, false);
  if (entry.is_discarded()) throw TrustedDeviceError("a trusted device is no JSON");
  return deviceOf(entry);
}

std::vector<TrustedDevice> TrustedDevice::listFromJson(const QString& text) {
  const Json list = Json::parse(text.toStdString(), nullptr, false);
  if (!list.is_object()) throw TrustedDeviceError("the trusted devices are no JSON object");
  const Json& entries = member(list, "devices");
  if (!entries.is_array()) throw TrustedDeviceError("\"devices\" is no list");
  std::vector<TrustedDevice> devices;
  devices.reserve(entries.size());
  for (const Json& entry : entries) devices.push_back(deviceOf(entry));
  std::stable_sort(devices.begin(), devices.end(),
                   [](const TrustedDevice& a, const TrustedDevice& b) { return a.time > b.time; });
  return devices;
}

QCoro::Task<std::vector<TrustedDevice>> TrustedDevice::get(bridge::MarovaneImpl& bridge) {
  const QString text = co_await bridge.mainGetTrustedDevices();
  co_return listFromJson(text);
}

QString TrustedDevice::daysRemaining(std::int64_t nowMs, const TranslateText& translate) const {
  if (expiresAt == 0) return translate(QStringLiteral("Forever"));
  std::int64_t remaining = 0;
  if (__builtin_sub_overflow(expiresAt, nowMs, &remaining) || remaining < 0) return QStringLiteral("0");
  // Whole days and the rest apart, so that a trust that ends near the largest time cannot overflow.
  const std::int64_t days = remaining / kMillisPerDay + (remaining % kMillisPerDay >= kMillisPerDay / 2 ? 1 : 0);
  return QString::number(days);
}

QString renewTrustedDevicePayload(const TrustedDevice& device) {
  return QString::fromStdString(Json::array({byteList(device.recordId)}).dump());
}

QString removeTrustedDevicesPayload(const QList<QByteArray>& recordIds) {
  Json list = Json::array();
  for (const QByteArray& id : recordIds) list.push_back(byteList(id));
  return QString::fromStdString(list.dump());
}

}  // namespace marovane::ui
