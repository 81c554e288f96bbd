#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace marovane::ui {

// A chat participant as the chat view shows it.
struct ChatUser {
  QString id;
  QString firstName;
};

struct ChatMessage {
  ChatUser author;
  QDateTime createdAt;
  QString text;
};

// One conversation: with a session's peer (connId is the client-mode id) or with one incoming
// connection of the connection manager. Keys are equal by peer and direction only, so a client
// that reconnects under a new connection id finds its conversation again.
struct MessageKey {
  static constexpr int kClientModeId = -1;

  QString peerId;
  int connId = -2;

  bool isOut() const { return connId == kClientModeId; }
  bool operator==(const MessageKey& other) const { return peerId == other.peerId && isOut() == other.isOut(); }
};

// The other party of a conversation and its messages, newest first.
struct MessageBody {
  ChatUser chatUser;
  QList<ChatMessage> messages;

  void insert(ChatMessage message) { messages.prepend(std::move(message)); }
  void clear() { messages.clear(); }
};

}  // namespace marovane::ui

template <>
struct std::hash<marovane::ui::MessageKey> {
  std::size_t operator()(const marovane::ui::MessageKey& key) const noexcept {
    return qHash(key.peerId) ^ (key.isOut() ? 0x9e3779b9u : 0u);
  }
};
