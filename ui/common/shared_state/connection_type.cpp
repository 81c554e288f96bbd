#include "common/shared_state/connection_type.h"

#include <memory>

namespace marovane::ui {

ConnectionType::ConnectionType() : secure_(invalidValue()), direct_(invalidValue()), streamType_(invalidValue()) {}

void ConnectionType::setSecure(bool secure) {
  secure_.set(secure ? QStringLiteral("secure") : QStringLiteral("insecure"));
}

void ConnectionType::setDirect(bool direct) { direct_.set(direct ? QString() : QStringLiteral("_relay")); }

void ConnectionType::setStreamType(const QString& streamType) { streamType_.set(streamType); }

bool ConnectionType::isValid() const {
  const QString invalid = invalidValue();
  return secure_.value() != invalid && direct_.value() != invalid && streamType_.value() != invalid;
}

void ConnectionTypeState::init(WindowRegistry& registry, const QString& peerId) {
  const QString key = tag(peerId);
  if (!registry.isRegistered<Observable>(key)) registry.put(std::make_shared<Observable>(), key);
}

}  // namespace marovane::ui
