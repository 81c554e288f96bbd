// How a peer is connected: the three texts, when they count as known, and the state that keeps
// one ConnectionType per peer across tab inits.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/shared_state/connection_type.h"

namespace marovane::ui {
namespace {

const QString kPeer = QStringLiteral("123456789");

TEST(ConnectionTypeTest, ValidOnlyOnceAllThreeValuesWereSetWhateverTheyAre) {
  // Bits: 1 secure, 2 direct, 4 stream type. The values set are the ones closest to looking
  // unset: a direct connection and an empty stream type are both "".
  for (int set = 0; set < 8; ++set) {
    ConnectionType type;
    if (set & 1) type.setSecure(false);
    if (set & 2) type.setDirect(true);
    if (set & 4) type.setStreamType(QString());
    EXPECT_EQ(type.isValid(), set == 7) << set;
  }
  ConnectionType fresh;
  for (const ObservableText* value : {&fresh.secure(), &fresh.direct(), &fresh.streamType()}) {
    EXPECT_EQ(value->value(), QLatin1String("InvalidValueStr"));
  }
}

TEST(ConnectionTypeTest, SettersStoreTheirTextsAndNotifyWatchers) {
  ConnectionType type;
  QSignalSpy directChanges(&type.direct(), &ObservableText::changed);
  const struct {
    void (*apply)(ConnectionType&);
    const ObservableText& (ConnectionType::*value)() const;
    const char* expected;
  } cases[] = {
      {[](ConnectionType& t) { t.setSecure(true); }, &ConnectionType::secure, "secure"},
      {[](ConnectionType& t) { t.setSecure(false); }, &ConnectionType::secure, "insecure"},
      {[](ConnectionType& t) { t.setDirect(false); }, &ConnectionType::direct, "_relay"},
      {[](ConnectionType& t) { t.setDirect(true); }, &ConnectionType::direct, ""},
      {[](ConnectionType& t) { t.setStreamType(QStringLiteral("webrtc")); }, &ConnectionType::streamType, "webrtc"},
  };
  for (const auto& c : cases) {
    c.apply(type);
    EXPECT_EQ((type.*c.value)().value(), QLatin1String(c.expected)) << c.expected;
  }
  EXPECT_EQ(directChanges.count(), 2);
}

TEST(ConnectionTypeTest, StateInitKeepsAnExistingTypeAndRemoveIsSilentWhenAbsent) {
  WindowRegistry registry;
  ConnectionTypeState::init(registry, kPeer);
  ConnectionType& type = ConnectionTypeState::find(registry, kPeer);
  EXPECT_FALSE(type.isValid());
  type.setSecure(true);

  ConnectionTypeState::init(registry, kPeer);
  EXPECT_EQ(&ConnectionTypeState::find(registry, kPeer), &type);
  EXPECT_EQ(type.secure().value(), QLatin1String("secure"));

  ConnectionTypeState::remove(registry, kPeer);
  EXPECT_THROW(ConnectionTypeState::find(registry, kPeer), SharedStateMissing);
  EXPECT_NO_THROW(ConnectionTypeState::remove(registry, kPeer));
}

}  // namespace
}  // namespace marovane::ui
