#include "models/chat_model/chat_model.h"

#include <QEvent>
#include <QUuid>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/blockable_overlay_state.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/global_models/global_models.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "models/session_model/session_toast.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::chat_model"); }

constexpr auto kInputFocusDelay = std::chrono::milliseconds(100);

}  // namespace

QString voiceCallStatusText(VoiceCallStatus status) {
  switch (status) {
    case VoiceCallStatus::notStarted:
      return QStringLiteral("VoiceCallStatus.notStarted");
    case VoiceCallStatus::waitingForResponse:
      return QStringLiteral("VoiceCallStatus.waitingForResponse");
    case VoiceCallStatus::connected:
      return QStringLiteral("VoiceCallStatus.connected");
    case VoiceCallStatus::incoming:
      return QStringLiteral("VoiceCallStatus.incoming");
  }
  return {};
}

ChatModel::ChatModel(std::weak_ptr<FFI> parent)
    : parent_(std::move(parent)), blockableOverlayState_(std::make_shared<BlockableOverlayState>()) {
  me_.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  me_.firstName = QStringLiteral("Me");
  me_.firstName = translate(me_.firstName);
}

ChatModel::~ChatModel() {
  if (chatWindowOverlayEntry_) delete chatWindowOverlayEntry_.data();
}

QString ChatModel::translate(const QString& text) const {
  auto ffi = parent_.lock();
  return ffi ? ffi->dialogManager().services().translate(text) : text;
}

ServerModel* ChatModel::serverModel() const {
  auto ffi = parent_.lock();
  return ffi ? &ffi->windowModels().server : nullptr;
}

const MessageBody* ChatModel::conversation(const MessageKey& key) const {
  for (const auto& [stored, body] : messages_) {
    if (stored == key) return &body;
  }
  return nullptr;
}

MessageBody* ChatModel::find(const MessageKey& key) { return const_cast<MessageBody*>(conversation(key)); }

const ChatUser* ChatModel::currentUser() const {
  const MessageBody* body = conversation(currentKey_);
  return body ? &body->chatUser : nullptr;
}

void ChatModel::setVoiceCallStatus(VoiceCallStatus status) {
  if (status == voiceCallStatus_) return;
  voiceCallStatus_ = status;
  Q_EMIT voiceCallStatusChanged();
}

void ChatModel::onVoiceCallIncoming() {
  if (isConnManager) setVoiceCallStatus(VoiceCallStatus::incoming);
}

void ChatModel::setInputText(const QString& text) {
  if (text == inputText_) return;
  inputText_ = text;
  Q_EMIT inputTextChanged(inputText_);
}

bool ChatModel::handleInputKey(bool isEnter, bool leftShiftHeld) {
  if (isEnter && inputText_.isEmpty()) return true;
  if (!isEnter || leftShiftHeld) return false;
  send(ChatMessage{me_, QDateTime::currentDateTime(), inputText_});
  setInputText(QString());
  return true;
}

void ChatModel::updateConnIdOfKey(const MessageKey& key) {
  for (auto& [stored, body] : messages_) {
    if (stored == key && stored.connId != key.connId) stored = key;
  }
  if (currentKey_ == key || currentKey_.peerId.isEmpty()) currentKey_ = key;
}

void ChatModel::insertMessage(const MessageKey& key, ChatMessage message) {
  updateConnIdOfKey(key);
  MessageBody* body = find(key);
  if (!body) {
    messages_.emplace_back(key, MessageBody{message.author, {}});
    body = &messages_.back().second;
  }
  body->insert(std::move(message));
}

void ChatModel::send(ChatMessage message) {
  message.text = message.text.trimmed();
  if (message.text.isEmpty()) return;
  const QString text = message.text;
  insertMessage(currentKey_, std::move(message));
  const bool clientMode = currentKey_.connId == clientModeID && !parent_.expired();
  runLogged(deliver(text, currentKey_.connId, clientMode), "chat send");
  Q_EMIT changed();
  Q_EMIT inputFocusRequested();
}

// The send is awaited in the background: a message the core could not take stays in the
// conversation, and the user is told it failed.
QCoro::Task<void> ChatModel::deliver(QString text, int connId, bool clientMode) {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  bridge::MarovaneImpl& impl = ffi->bridge();
  const bridge::SessionId sessionId = ffi->sessionId();
  const UiClock clock = ffi->context().clock();
  ffi.reset();
  try {
    if (clientMode) {
      co_await impl.sessionSendChat(sessionId, text);
    } else {
      co_await impl.cmSendChat(connId, text);
    }
  } catch (const std::exception& e) {
    logger()->warn("Failed to send chat message: {}", e.what());
    if (auto alive = weak.lock()) {
      OverlayDialogManager& dialogs = alive->dialogManager();
      showSessionToast(dialogs.overlay(), SessionToastKind::error, dialogs.services().translate(QStringLiteral("Failed")),
                       std::chrono::seconds(2), clock);
    }
  }
}

QString ChatModel::partyName(const MessageKey& key) const {
  auto ffi = parent_.lock();
  if (!ffi) return {};
  if (key.isOut()) return ffi->ffiModel().pi().username;
  const Client* client = ffi->windowModels().server.clients().byPeerId(key.peerId);
  return client ? client->name : QString();
}

void ChatModel::changeCurrentKey(const MessageKey& key) {
  updateConnIdOfKey(key);
  const QString name = partyName(key);
  if (MessageBody* body = find(key)) {
    if (!name.isEmpty()) body->chatUser.firstName = name;
  } else {
    messages_.emplace_back(key, MessageBody{ChatUser{key.peerId, name}, {}});
  }
  currentKey_ = key;
  Q_EMIT changed();
}

QCoro::Task<void> ChatModel::receive(int connId, QString text) {
  std::weak_ptr<FFI> weak = parent_;
  if (weak.expired()) {
    logger()->info("Failed to receive msg, session state is null");
    co_return;
  }
  if (text.isEmpty()) co_return;
  if (isConnManager && showCmWindow) {
    co_await showCmWindow();
    if (weak.expired()) co_return;
  }
  const bool clientMode = connId == clientModeID;
  QString peerId;
  {
    auto ffi = weak.lock();
    if (clientMode) {
      peerId = ffi->id;
    } else if (const Client* client = ffi->windowModels().server.clients().byId(connId)) {
      peerId = client->peerId;
    }
  }
  if (peerId.isEmpty()) {
    logger()->info("Failed to receive msg, peerId is null");
    co_return;
  }
  const MessageKey key{peerId, connId};
  co_await showChatPage(key);
  auto ffi = weak.lock();
  if (!ffi) co_return;
  WindowContext& context = ffi->context();
  ChatUser author;
  if (clientMode) {
    author = ChatUser{peerId, ffi->ffiModel().pi().username};
    if (auto* tabs = context.services().find<DesktopTabController>()) {
      const auto& state = tabs->state();
      bool notSelected = false;
      for (int i = 0; i < state.tabs.size(); ++i) {
        if (state.tabs[i].key == ffi->id) notSelected = i != state.selected;
      }
      StateGlobal& global = context.stateGlobal();
      if (global.isMinimized) {
        runLogged(windowOnTop(context, global.windowId), "windowOnTop");
        if (notSelected) tabs->jumpToByKey(ffi->id);
      } else if (notSelected) {
        if (ObservableInt* unread = findIfPresent<UnreadChatCountState>(context.registry(), ffi->id)) {
          unread->set(unread->value() + 1);
        }
      }
    }
  } else {
    ServerModel& server = ffi->windowModels().server;
    const Client* client = server.clients().byId(connId);
    if (!client) {
      logger()->info("Failed to receive msg, client is null");
      co_return;
    }
    author = ChatUser{client->peerId, client->name};
    runLogged(windowOnTop(context), "windowOnTop");
    const bool typing = inputHasFocus && inputHasFocus();
    if (server.selectedTabKey() == QString::number(connId) || !typing) {
      server.jumpTo(connId);
    } else {
      server.clients().setUnreadCount(connId, client->unreadCount + 1);
    }
  }
  insertMessage(key, ChatMessage{author, QDateTime::currentDateTime(), text});
  if (clientMode || currentKey_.peerId.isEmpty()) currentKey_ = key;
  Q_EMIT changed();
}

QCoro::Task<void> ChatModel::showChatPage(MessageKey key) {
  if (isConnManager) {
    if (!isShowCMSidePage_) co_await toggleCMChatPage(key);
  } else if (!chatWindowOverlayEntry_) {
    toggleChatOverlay();
  }
}

void ChatModel::toggleChatOverlay(std::optional<QPointF> chatInitPos) {
  if (chatWindowOverlayEntry_) {
    hideChatWindowOverlay();
  } else {
    showChatWindowOverlay(chatInitPos);
  }
}

void ChatModel::showChatWindowOverlay(std::optional<QPointF> position) {
  if (chatWindowOverlayEntry_) return;
  isWindowFocus.set(true);
  blockableOverlayState_->setMiddleBlocked(true);
  QWidget* overlay = blockableOverlayState_->overlay();
  if (!overlay || !chatWindowBuilder) return;
  QWidget* entry = chatWindowBuilder(overlay, *this, position.value_or(chatWindowPosition));
  if (!entry) return;
  entry->installEventFilter(this);
  for (QWidget* child : entry->findChildren<QWidget*>()) child->installEventFilter(this);
  chatWindowOverlayEntry_ = entry;
  requestChatInputFocus();
}

bool ChatModel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && chatWindowOverlayEntry_) {
    const bool hadFocus = isWindowFocus.value();
    isWindowFocus.set(true);
    if (!hadFocus) blockableOverlayState_->setMiddleBlocked(true);
  }
  return QObject::eventFilter(watched, event);
}

void ChatModel::hideChatWindowOverlay() {
  if (!chatWindowOverlayEntry_) return;
  blockableOverlayState_->setMiddleBlocked(false);
  QWidget* entry = chatWindowOverlayEntry_;
  chatWindowOverlayEntry_.clear();
  entry->hide();
  entry->deleteLater();
}

void ChatModel::requestChatInputFocus() {
  auto ffi = parent_.lock();
  if (!ffi) return;
  QPointer<ChatModel> self(this);
  ffi->context().clock().later(kInputFocusDelay, [self] {
    if (self) Q_EMIT self->inputFocusRequested();
  });
}

void ChatModel::setOverlayState(std::shared_ptr<BlockableOverlayState> state) {
  if (!state) return;
  QObject::disconnect(overlayListener_);
  blockableOverlayState_ = std::move(state);
  state = blockableOverlayState_;
  blockableOverlayState_->addMiddleBlockedListener(this, [this](bool blocked) {
    if (!blocked) isWindowFocus.set(false);
  });
}

void ChatModel::setChatWindowPosition(QPointF position) {
  chatWindowPosition = position;
  Q_EMIT changed();
}

QCoro::Task<bool> ChatModel::toggleCMChatPage(MessageKey key) {
  auto ffi = parent_.lock();
  if (!ffi) co_return false;
  std::shared_ptr<FFI> global = globalFFI(ffi->context());
  ChatModel& model = global ? global->chatModel() : *this;
  ffi.reset();
  if (!(model.currentKey() == key)) model.changeCurrentKey(key);
  co_return co_await toggleCMSidePage();
}

QCoro::Task<bool> ChatModel::toggleCMSidePage() {
  if (isChangingSidePage_) co_return false;
  isChangingSidePage_ = true;
  QPointer<ChatModel> self(this);
  if (isShowCMSidePage_) {
    isShowCMSidePage_ = false;
    Q_EMIT changed();
    if (showCmWindow) co_await showCmWindow();
    if (self && placeCmWindow) co_await placeCmWindow(kCmWindowSize);
  } else {
    if (auto ffi = parent_.lock()) {
      ServerModel& server = ffi->windowModels().server;
      bool ok = false;
      const int id = server.selectedTabKey().toInt(&ok);
      if (ok) server.clients().setUnreadCount(id, 0);
    }
    requestChatInputFocus();
    if (showCmWindow) co_await showCmWindow();
    if (self && placeCmWindow) co_await placeCmWindow(kCmWindowSizeWithChat);
    if (!self) co_return false;
    isShowCMSidePage_ = !isShowCMSidePage_;
    Q_EMIT changed();
  }
  if (!self) co_return false;
  isChangingSidePage_ = false;
  co_return true;
}

void ChatModel::resetClientMode() {
  for (auto& [key, body] : messages_) {
    if (key.isOut()) body.clear();
  }
}

void ChatModel::close() {
  hideChatWindowOverlay();
  Q_EMIT changed();
}

}  // namespace marovane::ui
