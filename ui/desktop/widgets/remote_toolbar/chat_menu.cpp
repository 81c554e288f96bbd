#include "desktop/widgets/remote_toolbar/chat_menu.h"

#include <QPointer>
#include <QWidget>

#include "common/options/option_helpers.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/chat_model/chat_model.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

// The room between the toolbar and the chat window it opens.
constexpr int kChatGap = 12;

}  // namespace

std::optional<QPointF> chatStartPosition(const QWidget* chatButton) {
  if (chatButton == nullptr || !chatButton->isVisible() || chatButton->window() == nullptr) return std::nullopt;
  // The strip the button stands in: its toolbar, placed over the page that the chat window
  // opens over too; a button outside a toolbar stands for itself in its window.
  const QWidget* strip = chatButton;
  for (const QWidget* up = chatButton->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (qobject_cast<const RemoteToolbar*>(up) != nullptr) {
      strip = up;
      break;
    }
  }
  const QWidget* page = strip != chatButton && strip->parentWidget() != nullptr ? strip->parentWidget() : chatButton->window();
  const QRect stripRect(strip->mapTo(page, QPoint(0, 0)), strip->size());
  const QPoint corner = chatButton->mapTo(page, QPoint(0, 0));
  const QSize chat = ChatModel::kChatWindowSize;
  // Beside the strip on the page's side of it, never over it, whichever edge it is docked at.
  if (stripRect.width() >= stripRect.height()) {
    const bool atTop = stripRect.center().y() <= page->height() / 2;
    return QPointF(corner.x(), atTop ? stripRect.bottom() + 1 + kChatGap : stripRect.top() - kChatGap - chat.height());
  }
  const bool atLeft = stripRect.center().x() <= page->width() / 2;
  return QPointF(atLeft ? stripRect.right() + 1 + kChatGap : stripRect.left() - kChatGap - chat.width(), corner.y());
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
