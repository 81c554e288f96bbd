// The per-peer states a remote page creates and removes, their tags and initial values, the
// window's remote count and the writes that skip a missing state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariant>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/shared_state/connection_type.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/remote_count_state.h"
#include "common/shared_state/shared_state_groups.h"
#include "common/shared_state/state_if_present.h"

namespace marovane::ui {
namespace {

const QString kPeer = QStringLiteral("123456789");
const QString kOtherPeer = QStringLiteral("987654321");

template <class State>
QVariant readState(const WindowRegistry& registry, const QString& peerId) {
  return QVariant::fromValue(State::find(registry, peerId).value());
}

template <class State>
void writeState(WindowRegistry& registry, const QString& peerId, const QVariant& value) {
  auto& state = State::find(registry, peerId);
  state.set(value.value<std::decay_t<decltype(state.value())>>());
}

// Every state of initSharedStates: its value after init, a value a session could write, and
// whether init of an existing state keeps what was written.
struct GroupState {
  const char* name;
  QVariant (*read)(const WindowRegistry&, const QString&);
  void (*write)(WindowRegistry&, const QString&, const QVariant&);
  QVariant initial;
  QVariant written;
  bool keptByInit;
};

template <class State>
GroupState groupState(const char* name, QVariant initial, QVariant written, bool keptByInit = false) {
  return {name, &readState<State>, &writeState<State>, std::move(initial), std::move(written), keptByInit};
}

std::vector<GroupState> groupStates() {
  return {
      groupState<PrivacyModeState>("privacy mode", QString(), QStringLiteral("privacy_mode_impl_virtual_display"), true),
      groupState<BlockInputState>("block input", false, true),
      groupState<CurrentDisplayState>("current display", 0, -1),
      groupState<KeyboardEnabledState>("keyboard enabled", true, false),
      groupState<ShowRemoteCursorState>("show remote cursor", false, true),
      groupState<ShowRemoteCursorLockState>("show remote cursor lock", false, true),
      groupState<RemoteCursorMovedState>("remote cursor moved", false, true),
      groupState<FingerprintState>("fingerprint", QString(), QStringLiteral("ab cd ef")),
      groupState<PeerBoolOption>("zoom cursor", false, true),
      groupState<UnreadChatCountState>("unread chat count", 0, 3),
  };
}

TEST(PeerStatesTest, TagsAreThePrefixFollowedByThePeerId) {
  const struct {
    QString (*tag)(const QString&);
    const char* expected;
  } cases[] = {
      {&PrivacyModeState::tag, "privacy_mode_123456789"},
      {&BlockInputState::tag, "block_input_123456789"},
      {&CurrentDisplayState::tag, "current_display_123456789"},
      {&KeyboardEnabledState::tag, "keyboard_enabled_123456789"},
      {&ShowRemoteCursorState::tag, "show_remote_cursor_123456789"},
      {&ShowRemoteCursorLockState::tag, "show_remote_cursor_lock_123456789"},
      {&RemoteCursorMovedState::tag, "remote_cursor_moved_123456789"},
      {&FingerprintState::tag, "fingerprint_123456789"},
      {&PeerBoolOption::tag, "peer_{zoom-cursor}_123456789"},
      {&UnreadChatCountState::tag, "unread_chat_count_123456789"},
      {&ConnectionTypeState::tag, "connection_type_123456789"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.tag(kPeer), QLatin1String(c.expected));
  EXPECT_EQ(RemoteCountState::tag(), QLatin1String("remote_count_"));
}

TEST(PeerStatesTest, InitGivesTheInitialValuesAndAgainResetsAllButAKnownPrivacyKey) {
  WindowRegistry registry;
  const auto states = groupStates();
  initSharedStates(registry, kPeer);
  for (const auto& state : states) EXPECT_EQ(state.read(registry, kPeer), state.initial) << state.name;

  // An unchanged state stays silent on init; a changed one tells its watchers about the reset.
  QSignalSpy displayChanges(&CurrentDisplayState::find(registry, kPeer), &ObservableInt::changed);
  QSignalSpy keyboardChanges(&KeyboardEnabledState::find(registry, kPeer), &ObservableFlag::changed);
  KeyboardEnabledState::find(registry, kPeer).set(false);
  initSharedStates(registry, kPeer);
  EXPECT_EQ(displayChanges.count(), 0);
  EXPECT_EQ(keyboardChanges.count(), 2);

  for (const auto& state : states) state.write(registry, kPeer, state.written);
  initSharedStates(registry, kPeer);
  for (const auto& state : states) {
    EXPECT_EQ(state.read(registry, kPeer), state.keptByInit ? state.written : state.initial) << state.name;
  }
  EXPECT_FALSE(registry.isRegistered<ConnectionType>(ConnectionTypeState::tag(kPeer)));
  EXPECT_FALSE(registry.isRegistered<ObservableInt>(RemoteCountState::tag()));
}

TEST(PeerStatesTest, RemoveTakesOnlyThePeersGroupAndIgnoresMissingStates) {
  WindowRegistry registry;
  EXPECT_NO_THROW(removeSharedStates(registry, kPeer));

  initSharedStates(registry, kPeer);
  initSharedStates(registry, kOtherPeer);
  ConnectionTypeState::init(registry, kPeer);
  RemoteCountState::init(registry);
  BlockInputState::remove(registry, kPeer);
  EXPECT_NO_THROW(removeSharedStates(registry, kPeer));
  EXPECT_NO_THROW(removeSharedStates(registry, kPeer));

  for (const auto& state : groupStates()) {
    EXPECT_THROW(state.read(registry, kPeer), SharedStateMissing) << state.name;
    EXPECT_EQ(state.read(registry, kOtherPeer), state.initial) << state.name;
  }
  EXPECT_NO_THROW(ConnectionTypeState::find(registry, kPeer));
  EXPECT_EQ(RemoteCountState::find(registry).value(), 1);
}

TEST(PeerStatesTest, AMissingStateFailsWithItsTag) {
  WindowRegistry registry;
  try {
    FingerprintState::find(registry, kPeer);
    FAIL() << "no failure for a missing state";
  } catch (const SharedStateMissing& missing) {
    EXPECT_EQ(missing.tag(), FingerprintState::tag(kPeer));
    EXPECT_THAT(missing.what(), testing::HasSubstr("fingerprint_123456789"));
  }
  EXPECT_THROW(RemoteCountState::find(registry), SharedStateMissing);
  EXPECT_THROW(ConnectionTypeState::find(registry, kPeer), SharedStateMissing);
}

TEST(PeerStatesTest, PeerBoolOptionRunsItsInitialiserBeforeTurningTheToggleOff) {
  WindowRegistry registry;
  std::vector<std::optional<bool>> seen;
  auto initialiser = [&] {
    const ObservableFlag* toggle = findIfPresent<PeerBoolOption>(registry, kPeer);
    seen.push_back(toggle ? std::optional(toggle->value()) : std::nullopt);
    return true;
  };
  PeerBoolOption::init(registry, kPeer, initialiser);
  EXPECT_FALSE(PeerBoolOption::find(registry, kPeer).value());
  PeerBoolOption::find(registry, kPeer).set(true);
  PeerBoolOption::init(registry, kPeer, initialiser);
  EXPECT_FALSE(PeerBoolOption::find(registry, kPeer).value());
  EXPECT_EQ(seen, (std::vector<std::optional<bool>>{std::nullopt, true}));
}

TEST(PeerStatesTest, RemoteCountStartsAtOneAndInitResetsIt) {
  WindowRegistry registry;
  RemoteCountState::init(registry);
  ObservableInt& count = RemoteCountState::find(registry);
  EXPECT_EQ(count.value(), 1);
  count.set(3);
  RemoteCountState::init(registry);
  EXPECT_EQ(&RemoteCountState::find(registry), &count);
  EXPECT_EQ(count.value(), 1);
}

TEST(PeerStatesTest, SetIfPresentWritesOnlyARegisteredStateOfThatPeer) {
  WindowRegistry registry;
  initSharedStates(registry, kOtherPeer);
  EXPECT_FALSE(setIfPresent<BlockInputState>(registry, kPeer, true));
  EXPECT_FALSE(setIfPresent<FingerprintState>(registry, kPeer, QStringLiteral("ab")));
  EXPECT_EQ(findIfPresent<UnreadChatCountState>(registry, kPeer), nullptr);
  EXPECT_FALSE(registry.isRegistered<ObservableFlag>(BlockInputState::tag(kPeer)));
  EXPECT_FALSE(BlockInputState::find(registry, kOtherPeer).value());

  initSharedStates(registry, kPeer);
  EXPECT_TRUE(setIfPresent<BlockInputState>(registry, kPeer, true));
  EXPECT_TRUE(setIfPresent<FingerprintState>(registry, kPeer, QStringLiteral("ab")));
  EXPECT_TRUE(setIfPresent<CurrentDisplayState>(registry, kPeer, -1));
  EXPECT_TRUE(BlockInputState::find(registry, kPeer).value());
  EXPECT_EQ(FingerprintState::find(registry, kPeer).value(), QStringLiteral("ab"));
  EXPECT_EQ(CurrentDisplayState::find(registry, kPeer).value(), -1);
  EXPECT_EQ(findIfPresent<CurrentDisplayState>(registry, kPeer), &CurrentDisplayState::find(registry, kPeer));
  EXPECT_FALSE(BlockInputState::find(registry, kOtherPeer).value());
}

}  // namespace
}  // namespace marovane::ui
