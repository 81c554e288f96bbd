#pragma once

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "base/result.h"
#include "models/peer_model/peer.h"

namespace marovane::ui {

// The records in which the UI holds what the account server sends and what it is sent. Each
// reader takes a decoded JSON object and is lenient about missing keys (a missing or null text
// is "") but strict about types: a present value of the wrong type makes it fail with the
// reason, and the caller's failure path runs. Writers keep the keys in the order the server
// and the caches know.

using AccountJson = nlohmann::ordered_json;

// Why a record could not be read.
struct RecordError {
  QString reason;
};

template <typename T>
using RecordResult = vqx::Result<T, RecordError>;

// An account user's state: 0 disabled, -1 unverified, anything else (missing included) normal.
enum class UserStatus { kDisabled, kNormal, kUnverified };
// "UserStatus.kNormal" and so on: the form log lines use.
QString toString(UserStatus status);

struct UserPayload {
  QString name;
  QString displayName;
  QString avatar;  // a reference the core resolves to an address
  QString email;
  UserStatus status = UserStatus::kNormal;
  bool isAdmin = false;

  bool operator==(const UserPayload&) const = default;

  static RecordResult<UserPayload> fromJson(const AccountJson& json);
  // {"name", "display_name", "avatar", "status"}: the form stored as the local option
  // "user_info". E-mail and the admin flag are not written.
  AccountJson toJson() const;
  // {"name", "display_name"}: the group cache's form.
  AccountJson toGroupCacheJson() const;
  // The display name unless it is blank, else the name.
  QString displayNameOrName() const;
};

// A device of the account, one entry of the device list.
struct PeerPayload {
  QString id;
  AccountJson info = AccountJson::object();
  QString userName;
  QString deviceGroupName;
  QString note;

  static RecordResult<PeerPayload> fromJson(const AccountJson& json);
  Peer toPeer() const;
  // The platform name of a reported OS value; none for null or an OS it does not know.
  static std::optional<QString> platform(const AccountJson& os);
};

struct DeviceGroupPayload {
  QString name;

  AccountJson toGroupCacheJson() const;
};

// The access rule of a shared address book.
namespace share_rule {
inline constexpr int kRead = 1;
inline constexpr int kReadWrite = 2;
inline constexpr int kFullControl = 3;
// "Read-only", "Read/Write", "Full Control" translated; the number as text for any other rule.
QString desc(int rule, const std::function<QString(const QString&)>& translate);
}  // namespace share_rule

struct AbProfile {
  QString guid;
  QString name;
  QString owner;
  AccountJson info;  // as it came; null when missing
  int rule = 0;

  static RecordResult<AbProfile> fromJson(const AccountJson& json);
};

struct AbTag {
  QString name;
  std::uint32_t color = 0;  // ARGB

  static RecordResult<AbTag> fromJson(const AccountJson& json);
};

// The body of a login request.
struct LoginRequest {
  std::optional<QString> username;
  std::optional<QString> password;
  QString id;
  QString uuid;
  QString type;  // kAccountLogin or kCodeLogin
  std::optional<QString> verificationCode;
  std::optional<QString> tfaCode;
  std::optional<QString> secret;

  static inline const QString kAccountLogin = QStringLiteral("account");
  static inline const QString kCodeLogin = QStringLiteral("email_code");

  // The keys in this order; absent optionals are left out, never written as null. `deviceInfo`
  // is the core's device description (main_get_login_device_info) as text: what is no JSON
  // object is logged and sent as an empty object.
  AccountJson toJson(const QString& deviceInfo) const;
};

// The reply to a login request.
struct LoginResponse {
  std::optional<QString> accessToken;
  std::optional<QString> type;     // "access_token" when logged in, "email_check" when a code is asked
  std::optional<QString> tfaType;  // "email_check" (or none) for an e-mail code, "tfa_check" for an authenticator
  std::optional<QString> secret;
  std::optional<UserPayload> user;

  static constexpr const char* kAccessToken = "access_token";
  static constexpr const char* kEmailCheck = "email_check";
  static constexpr const char* kTfaCheck = "tfa_check";

  static RecordResult<LoginResponse> fromJson(const AccountJson& json);
};

// A failed account-server request: the status (0 when the server answered 200 with an error)
// and the server's error text.
struct RequestException {
  int statusCode = 0;
  QString error;

  // "RequestException, statusCode: 401, error: ..."
  QString toString() const;
};

// Any failure of an account request: the server's refusal, or another error's text (no answer,
// an answer that is no JSON, a reply that could not be read).
struct AccountError {
  std::variant<RequestException, QString> failure;

  const RequestException* request() const { return std::get_if<RequestException>(&failure); }
  // The request's text form, or the other error's text.
  QString toString() const;
};

template <typename T>
using AccountResult = vqx::Result<T, AccountError>;

}  // namespace marovane::ui
