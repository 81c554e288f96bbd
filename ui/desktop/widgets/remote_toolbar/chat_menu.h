#pragma once

#include <QPointF>
#include <memory>
#include <optional>

#include "common/translate/translate.h"
#include "desktop/widgets/menu/menu_entry_base.h"

class QWidget;

namespace marovane::ui {

class FFI;
class IconSubmenuButton;

// Where the chat window starts when opened from the toolbar, in the page's coordinates: 12 px
// beside the toolbar on the page's side (below a toolbar at the top), at the chat button's
// place along it, so it never covers the toolbar; none while the button is not laid out.
std::optional<QPointF> chatStartPosition(const QWidget* chatButton);

// The toolbar's "Chat" entries: "Text chat" toggles the chat overlay with this peer's
// conversation, "Voice call" (unless the build disables audio) asks the peer for a call.
MenuEntries chatMenuEntries(std::weak_ptr<FFI> ffi, const Translator& translate, QWidget* chatButton);

// The "Chat" button of the toolbar.
IconSubmenuButton* makeChatMenu(std::weak_ptr<FFI> ffi, const Translator& translate, QWidget* parent);

}  // namespace marovane::ui
