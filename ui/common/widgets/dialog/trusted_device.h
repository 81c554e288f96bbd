#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/widgets/shared_routines.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// A device list that is not what the core promises: a missing key or a value of another kind.
class TrustedDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One device that may skip the second factor for a while, as the core reports it.
struct TrustedDevice {
  QByteArray recordId;         // names the record in every renew and delete request
  std::int64_t time = 0;       // orders the list, larger first
  std::int64_t expiresAt = 0;  // milliseconds since the Unix epoch; 0: the trust never ends
  QString id;
  QString name;
  QString platform;

  bool operator==(const TrustedDevice&) const = default;

  // One entry of the list's "devices", every key present with its kind. Throws TrustedDeviceError.
  static TrustedDevice fromJson(const QByteArray& entryJson);
  // The devices of the core's list text, larger "time" first. Throws TrustedDeviceError.
  static std::vector<TrustedDevice> listFromJson(const QString& text);
  // Asks the core for the list; a failed call or an unreadable list is passed to the caller.
  static QCoro::Task<std::vector<TrustedDevice>> get(bridge::MarovaneImpl& bridge);

  // The "Days remaining" text at `nowMs`: the translated "Forever" for a trust without end, "0"
  // once it ended, else the days left rounded to the nearest whole day, a half up.
  QString daysRemaining(std::int64_t nowMs, const TranslateText& translate) const;
};

// The request to renew one device: a list holding its record ID as a list of byte values.
QString renewTrustedDevicePayload(const TrustedDevice& device);
// The request to remove devices: their record IDs in the given order.
QString removeTrustedDevicesPayload(const QList<QByteArray>& recordIds);

}  // namespace marovane::ui
