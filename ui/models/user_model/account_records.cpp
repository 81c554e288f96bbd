#include "models/user_model/account_records.h"

#include <stdexcept>
#include <string>

#include "log/log.h"

namespace marovane::ui {

namespace {

using Json = AccountJson;

class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

const Json* field(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

QString text(const Json& object, const char* key) {
  const Json* value = field(object, key);
  if (value == nullptr) return {};
  if (!value->is_string()) throw FieldError(std::string("\"") + key + "\" is not a text");
  return QString::fromStdString(value->get<std::string>());
}

std::optional<QString> optionalText(const Json& object, const char* key) {
  if (field(object, key) == nullptr) return std::nullopt;
  return text(object, key);
}

// Only checked: the record keeps no such field, but a value of another kind is refused.
void checkText(const Json& object, const char* key) { (void)text(object, key); }

std::optional<std::int64_t> integer(const Json& object, const char* key) {
  const Json* value = field(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_number_integer()) throw FieldError(std::string("\"") + key + "\" is not an integer");
  return value->get<std::int64_t>();
}

void requireObject(const Json& json, const char* what) {
  if (!json.is_object()) throw FieldError(std::string(what) + " is not an object");
}

template <typename T, typename Read>
RecordResult<T> readRecord(Read read) {
  try {
    return read();
  } catch (const std::exception& failure) {
    return RecordError{QString::fromUtf8(failure.what())};
  }
}

UserStatus statusOf(const Json& object) {
  const std::optional<std::int64_t> status = integer(object, "status");
  if (status == 0) return UserStatus::kDisabled;
  if (status == -1) return UserStatus::kUnverified;
  return UserStatus::kNormal;
}

int statusNumber(UserStatus status) {
  switch (status) {
    case UserStatus::kDisabled:
      return 0;
    case UserStatus::kUnverified:
      return -1;
    case UserStatus::kNormal:
      break;
  }
  return 1;
}

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace

RecordResult<UserPayload> UserPayload::fromJson(const Json& json) {
  return readRecord<UserPayload>([&] {
    requireObject(json, "a user");
    UserPayload user;
    user.name = text(json, "name");
    user.displayName = text(json, "display_name");
    user.avatar = text(json, "avatar");
    user.email = text(json, "email");
    checkText(json, "note");
    checkText(json, "verifier");
    user.status = statusOf(json);
    const Json* admin = field(json, "is_admin");
    user.isAdmin = admin != nullptr && admin->is_boolean() && admin->get<bool>();
    return user;
  });
}

Json UserPayload::toJson() const {
  return Json{{"name", utf8(name)},
              {"display_name", utf8(displayName)},
              {"avatar", utf8(avatar)},
              {"status", statusNumber(status)}};
}

Json UserPayload::toGroupCacheJson() const { return Json{{"name", utf8(name)}, {"display_name", utf8(displayName)}}; }

QString UserPayload::displayNameOrName() const { return displayName.trimmed().isEmpty() ? name : displayName; }

RecordResult<PeerPayload> PeerPayload::fromJson(const Json& json) {
  return readRecord<PeerPayload>([&] {
    requireObject(json, "a device");
    PeerPayload peer;
    peer.id = text(json, "id");
    const Json* info = field(json, "info");
    if (info != nullptr && info->is_object()) peer.info = *info;
    peer.userName = text(json, "user_name");
    peer.deviceGroupName = text(json, "device_group_name");
    peer.note = text(json, "note");
    (void)integer(json, "status");
    checkText(json, "user");
    return peer;
  });
}

std::optional<QString> PeerPayload::platform(const Json& os) {
  if (os.is_null()) return std::nullopt;
  const QString whole = os.is_string() ? QString::fromStdString(os.get<std::string>()) : QString::fromStdString(os.dump());
  const QString first = whole.section(QStringLiteral(" / "), 0, 0).toLower();
  if (first == QLatin1String("windows")) return QStringLiteral("Windows");
  if (first == QLatin1String("linux")) return QStringLiteral("Linux");
  if (first == QLatin1String("macos")) return QStringLiteral("Mac OS");
  if (first == QLatin1String("android")) return QStringLiteral("Android");
  if (whole.toLower().contains(QLatin1String("linux"))) return QStringLiteral("Linux");
  return std::nullopt;
}

Peer PeerPayload::toPeer() const {
  const auto infoValue = [this](const char* key) -> Json {
    const auto it = info.find(key);
    return it == info.end() ? Json() : *it;
  };
  Json fields;
  fields["id"] = utf8(id);
  fields["loginName"] = utf8(userName);
  const Json username = infoValue("username");
  fields["username"] = username.is_null() ? Json("") : username;
  const std::optional<QString> os = platform(infoValue("os"));
  fields["platform"] = os ? Json(utf8(*os)) : Json();
  fields["hostname"] = infoValue("device_name");
  fields["device_group_name"] = utf8(deviceGroupName);
  fields["note"] = utf8(note);
  QString error;
  if (std::optional<Peer> peer = Peer::fromJson(fields, &error)) return *peer;
  // The server sent a user or host name that is no text: the device still shows by its ID.
  vqx::log::get("App::user_model")->debug("device {}: {}", id.toStdString(), error.toStdString());
  Peer peer = Peer::withId(id);
  peer.loginName = userName;
  peer.platform = os.value_or(QString());
  peer.deviceGroupName = deviceGroupName;
  peer.note = note;
  return peer;
}

Json DeviceGroupPayload::toGroupCacheJson() const { return Json{{"name", utf8(name)}}; }

QString share_rule::desc(int rule, const std::function<QString(const QString&)>& translate) {
  switch (rule) {
    case kRead:
      return translate(QStringLiteral("Read-only"));
    case kReadWrite:
      return translate(QStringLiteral("Read/Write"));
    case kFullControl:
      return translate(QStringLiteral("Full Control"));
    default:
      return QString::number(rule);
  }
}

RecordResult<AbProfile> AbProfile::fromJson(const Json& json) {
  return readRecord<AbProfile>([&] {
    requireObject(json, "an address-book profile");
    AbProfile profile;
    profile.guid = text(json, "guid");
    profile.name = text(json, "name");
    profile.owner = text(json, "owner");
    checkText(json, "note");
    const auto info = json.find("info");
    if (info != json.end()) profile.info = *info;
    profile.rule = static_cast<int>(integer(json, "rule").value_or(0));
    return profile;
  });
}

RecordResult<AbTag> AbTag::fromJson(const Json& json) {
  return readRecord<AbTag>([&] {
    requireObject(json, "a tag");
    AbTag tag;
    tag.name = text(json, "name");
    tag.color = static_cast<std::uint32_t>(integer(json, "color").value_or(0));
    return tag;
  });
}

Json LoginRequest::toJson(const QString& deviceInfo) const {
  Json body = Json::object();
  if (username) body["username"] = utf8(*username);
  if (password) body["password"] = utf8(*password);
  body["id"] = utf8(id);
  body["uuid"] = utf8(uuid);
  body["autoLogin"] = true;
  body["type"] = utf8(type);
  if (verificationCode) body["verificationCode"] = utf8(*verificationCode);
  if (tfaCode) body["tfaCode"] = utf8(*tfaCode);
  if (secret) body["secret"] = utf8(*secret);
  Json info = Json::parse(deviceInfo.toStdString(), nullptr, false);
  if (!info.is_object()) {
    vqx::log::get("App::user_model")->debug("Failed to decode get device info: not a JSON object");
    info = Json::object();
  }
  body["deviceInfo"] = std::move(info);
  return body;
}

RecordResult<LoginResponse> LoginResponse::fromJson(const Json& json) {
  return readRecord<LoginResponse>([&] {
    requireObject(json, "a login reply");
    LoginResponse response;
    response.accessToken = optionalText(json, "access_token");
    response.type = optionalText(json, "type");
    response.tfaType = optionalText(json, "tfa_type");
    response.secret = optionalText(json, "secret");
    if (const Json* user = field(json, "user")) {
      if (!user->is_object()) throw FieldError("\"user\" is not an object");
      RecordResult<UserPayload> read = UserPayload::fromJson(*user);
      if (!read) throw FieldError(read.error().reason.toStdString());
      response.user = std::move(read).value();
    }
    return response;
  });
}

QString toString(UserStatus status) {
  switch (status) {
    case UserStatus::kDisabled:
      return QStringLiteral("UserStatus.kDisabled");
    case UserStatus::kUnverified:
      return QStringLiteral("UserStatus.kUnverified");
    case UserStatus::kNormal:
      break;
  }
  return QStringLiteral("UserStatus.kNormal");
}

QString RequestException::toString() const {
  return QStringLiteral("RequestException, statusCode: %1, error: %2").arg(statusCode).arg(error);
}

QString AccountError::toString() const {
  if (const RequestException* refused = request()) return refused->toString();
  return std::get<QString>(failure);
}

}  // namespace marovane::ui
