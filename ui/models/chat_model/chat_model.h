#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "base/observable_values.h"
#include "models/chat_model/message_key.h"

namespace marovane::ui {

class BlockableOverlayState;
class ServerModel;
class FFI;

enum class VoiceCallStatus { notStarted, waitingForResponse, connected, incoming };
// "VoiceCallStatus." followed by the member's name.
QString voiceCallStatusText(VoiceCallStatus status);

// The text chat and the voice-call state of one container. A session's model chats with the
// session's peer in a chat window floating over the remote view; the connection manager's
// global model chats with each incoming connection in a side page of its window.
class ChatModel : public QObject {
  Q_OBJECT
 public:
  static constexpr int clientModeID = MessageKey::kClientModeId;
  // The connection manager's window without and with the chat side page.
  static constexpr QSize kCmWindowSize{300, 490};
  static constexpr QSize kCmWindowSizeWithChat{700, 490};
  static constexpr QSize kChatWindowSize{250, 350};

  explicit ChatModel(std::weak_ptr<FFI> parent);
  ~ChatModel() override;

  bool isConnManager = false;
  ObservableFlag isWindowFocus{true, this};
  ObservableInt unreadCount{0, this};
  QPointF chatWindowPosition{20, 80};
  const ChatUser& me() const { return me_; }
  const MessageKey& currentKey() const { return currentKey_; }
  const ChatUser* currentUser() const;
  // The conversations in the order they began.
  const std::vector<std::pair<MessageKey, MessageBody>>& messages() const { return messages_; }
  const MessageBody* conversation(const MessageKey& key) const;
  bool isShowCMSidePage() const { return isShowCMSidePage_; }
  std::shared_ptr<BlockableOverlayState> blockableOverlayState() const { return blockableOverlayState_; }
  QWidget* chatWindowOverlayEntry() const { return chatWindowOverlayEntry_; }

  // The window's translation of a text key; the key itself once the container is gone.
  QString translate(const QString& text) const;
  // The window's server model with the connection manager's clients; none once the container
  // is gone.
  ServerModel* serverModel() const;

  VoiceCallStatus voiceCallStatus() const { return voiceCallStatus_; }
  void setVoiceCallStatus(VoiceCallStatus status);

  // The chat input's Enter: true when the key is taken here (sent, or an empty input), false
  // when it is left to the text field (another key, or Enter with the left Shift held for a
  // new line).
  bool handleInputKey(bool isEnter, bool leftShiftHeld);
  // The text of the chat input, kept by the field that shows it.
  QString inputText() const { return inputText_; }
  void setInputText(const QString& text);

  void send(ChatMessage message);
  void insertMessage(const MessageKey& key, ChatMessage message);
  void updateConnIdOfKey(const MessageKey& key);
  void changeCurrentKey(const MessageKey& key);
  QCoro::Task<void> receive(int connId, QString text);
  QCoro::Task<void> showChatPage(MessageKey key);
  void toggleChatOverlay(std::optional<QPointF> chatInitPos = std::nullopt);
  void showChatWindowOverlay(std::optional<QPointF> position = std::nullopt);
  void hideChatWindowOverlay();
  void requestChatInputFocus();
  void setOverlayState(std::shared_ptr<BlockableOverlayState> state);
  void setChatWindowPosition(QPointF position);
  QCoro::Task<bool> toggleCMChatPage(MessageKey key);
  QCoro::Task<bool> toggleCMSidePage();
  QCoro::Task<bool> toggleCMFilePage() { return toggleCMSidePage(); }

  void onVoiceCallWaiting() { setVoiceCallStatus(VoiceCallStatus::waitingForResponse); }
  void onVoiceCallStarted() { setVoiceCallStatus(VoiceCallStatus::connected); }
  void onVoiceCallClosed() { setVoiceCallStatus(VoiceCallStatus::notStarted); }
  void onVoiceCallIncoming();

  void resetClientMode();
  void close();

  // What the desktop views give the model: the chat window it floats over the remote view,
  // and the connection manager's window steps.
  std::function<QWidget*(QWidget* overlay, ChatModel& model, QPointF position)> chatWindowBuilder{};
  std::function<QCoro::Task<void>()> showCmWindow{};
  std::function<QCoro::Task<void>(QSize size)> placeCmWindow{};
  // Whether the chat input has the keyboard focus; set by the chat view.
  std::function<bool()> inputHasFocus{};

 Q_SIGNALS:
  void changed();
  void voiceCallStatusChanged();
  // The chat view gives its input the focus.
  void inputFocusRequested();
  void inputTextChanged(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MessageBody* find(const MessageKey& key);
  QString partyName(const MessageKey& key) const;
  QCoro::Task<void> deliver(QString text, int connId, bool clientMode);

  std::weak_ptr<FFI> parent_;
  ChatUser me_;
  std::vector<std::pair<MessageKey, MessageBody>> messages_;
  MessageKey currentKey_{QString(), -2};
  bool isShowCMSidePage_ = false;
  bool isChangingSidePage_ = false;
  QString inputText_;
  VoiceCallStatus voiceCallStatus_ = VoiceCallStatus::notStarted;
  std::shared_ptr<BlockableOverlayState> blockableOverlayState_;
  QPointer<QWidget> chatWindowOverlayEntry_;
  QMetaObject::Connection overlayListener_;
};

}  // namespace marovane::ui
