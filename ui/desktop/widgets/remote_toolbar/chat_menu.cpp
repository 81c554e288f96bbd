#include "desktop/widgets/remote_toolbar/chat_menu.h"

#include <QPointer>
#include <QWidget>

#include "common/options/option_helpers.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/chat_model/chat_model.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

std::optional<QPointF> chatStartPosition(const QWidget* chatButton) {
  if (chatButton == nullptr || !chatButton->isVisible() || chatButton->window() == nullptr) return std::nullopt;
  const QPoint corner = chatButton->mapTo(chatButton->window(), QPoint(0, 0));
  return QPointF(corner.x(), corner.y() + 12);
}

MenuEntries chatMenuEntries(std::weak_ptr<FFI> ffi, const Translator& translate, QWidget* chatButton) {
  MenuEntries entries;
  auto f = ffi.lock();
  if (!f) return entries;
  QPointer<QWidget> button(chatButton);
  entries.push_back(toolbarMenuButton(ffi, translate(QStringLiteral("Text chat")), [ffi, button] {
    auto s = ffi.lock();
    if (!s) return;
    s->chatModel().changeCurrentKey(MessageKey{s->peerId(), ChatModel::clientModeID});
    s->chatModel().toggleChatOverlay(chatStartPosition(button.data()));
  }));
  if (!OptionHelpers(f->bridge()).orlenaAudioDisabled()) {
    entries.push_back(toolbarMenuButton(ffi, translate(QStringLiteral("Voice call")), [ffi] {
      if (auto s = ffi.lock())
        bridge::runLogged(s->bridge().sessionRequestVoiceCall(s->sessionId()), "session_request_voice_call");
    }));
  }
  return entries;
}

IconSubmenuButton* makeChatMenu(std::weak_ptr<FFI> ffi, const Translator& translate, QWidget* parent) {
  auto* button = new IconSubmenuButton(ffi, {}, translate(QStringLiteral("Chat")), QStringLiteral("assets/chat.svg"),
                                       nullptr, 32, parent);
  button->setObjectName(QStringLiteral("ChatMenu"));
  QPointer<IconSubmenuButton> self(button);
  button->setEntries([ffi, translate, self]() -> QCoro::Task<MenuEntries> {
    co_return chatMenuEntries(ffi, translate, self.data());
  });
  return button;
}

}  // namespace marovane::ui
