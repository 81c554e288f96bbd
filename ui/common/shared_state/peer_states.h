#pragma once

#include <QString>
#include <functional>

#include "base/observable_values.h"
#include "common/shared_state/state_kind.h"
#include "common/window_context/window_registry.h"

namespace marovane::ui {

// The small facts about a connected peer that several parts of a window watch. They are keyed by
// peer ID, not by session: every page of one peer in a window shares them. Each kind offers
// tag, init, find and remove (see PeerStateKind).

// Key of the privacy-mode implementation active on the peer, "" when none. A page that opens for
// a peer keeps the key an earlier page learnt.
struct PrivacyModeState : PeerStateKind<PrivacyModeState, ObservableText> {
  static QString prefix() { return QStringLiteral("privacy_mode_"); }
  static void init(WindowRegistry& registry, const QString& peerId);
};

struct BlockInputState : PeerStateKind<BlockInputState, ObservableFlag> {
  static QString prefix() { return QStringLiteral("block_input_"); }
  static bool initialValue() { return false; }
};

// Index of the shown display, -1 for all displays.
struct CurrentDisplayState : PeerStateKind<CurrentDisplayState, ObservableInt> {
  static QString prefix() { return QStringLiteral("current_display_"); }
  static int initialValue() { return 0; }
};

struct KeyboardEnabledState : PeerStateKind<KeyboardEnabledState, ObservableFlag> {
  static QString prefix() { return QStringLiteral("keyboard_enabled_"); }
  static bool initialValue() { return true; }
};

struct ShowRemoteCursorState : PeerStateKind<ShowRemoteCursorState, ObservableFlag> {
  static QString prefix() { return QStringLiteral("show_remote_cursor_"); }
  static bool initialValue() { return false; }
};

struct ShowRemoteCursorLockState : PeerStateKind<ShowRemoteCursorLockState, ObservableFlag> {
  static QString prefix() { return QStringLiteral("show_remote_cursor_lock_"); }
  static bool initialValue() { return false; }
};

struct RemoteCursorMovedState : PeerStateKind<RemoteCursorMovedState, ObservableFlag> {
  static QString prefix() { return QStringLiteral("remote_cursor_moved_"); }
  static bool initialValue() { return false; }
};

struct FingerprintState : PeerStateKind<FingerprintState, ObservableText> {
  static QString prefix() { return QStringLiteral("fingerprint_"); }
  static QString initialValue() { return {}; }
};

// The per-peer toggle "zoom-cursor" as the remote page and the cursor toggle watch it.
struct PeerBoolOption : PeerStateKind<PeerBoolOption, ObservableFlag> {
  static constexpr const char* kOption = "zoom-cursor";
  static QString prefix() { return QStringLiteral("peer_{") + QLatin1String(kOption) + QStringLiteral("}_"); }
  // Runs the initialiser, then sets the toggle off; the initialiser's answer does not choose the
  // value.
  static void init(WindowRegistry& registry, const QString& peerId, const std::function<bool()>& initialiser);
};

struct UnreadChatCountState : PeerStateKind<UnreadChatCountState, ObservableInt> {
  static QString prefix() { return QStringLiteral("unread_chat_count_"); }
  static int initialValue() { return 0; }
};

}  // namespace marovane::ui
