#include "desktop/widgets/remote_toolbar/virtual_display_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "desktop/widgets/remote_toolbar/toolbar_radio_support.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

constexpr int kMaxAmyuniDisplays = 4;

using Toggle = std::function<void(int index, bool on)>;

// The row of the minus button, the count and the plus button.
class CounterEntry : public MenuEntryBase {
 public:
  explicit CounterEntry(VirtualDisplayEntry entry) : entry_(std::move(entry)) {}
  std::vector<QWidget*> build(const MenuConfig&, const MenuHost&) override {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("VirtualDisplayCounter"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 4, 12, 4);
    const auto button = [row](const QString& text, const std::function<void()>& action) {
      auto* b = new QToolButton(row);
      b->setText(text);
      b->setAutoRaise(true);
      b->setEnabled(static_cast<bool>(action));
      if (action) QObject::connect(b, &QToolButton::clicked, row, action);
      return b;
    };
    layout->addWidget(button(QStringLiteral("\u2212"), entry_.onPressed));
    auto* count = new QLabel(QString::number(entry_.count), row);
    count->setAlignment(Qt::AlignCenter);
    layout->addWidget(count, 1);
    layout->addWidget(button(QStringLiteral("+"), entry_.onPlus));
    return {row};
  }

 private:
  VirtualDisplayEntry entry_;
};

}  // namespace

bool showVirtualDisplayMenu(FFI& ffi) { return ffi.ffiModel().pi().offersVirtualDisplays(); }

std::vector<VirtualDisplayEntry> virtualDisplayEntries(const std::shared_ptr<FFI>& ffi, const QString& peerId,
                                                       std::function<void()> onClicked) {
  if (!showVirtualDisplayMenu(*ffi)) return {};
  const auto& pi = ffi->ffiModel().pi();
  auto* privacy = findIfPresent<PrivacyModeState>(ffi->context().registry(), peerId);
  const bool privacyOn = privacy && !privacy->value().isEmpty();
  const Translator translate = toolbarTranslator(*ffi);
  const std::weak_ptr<FFI> session = ffi;
  const Toggle toggle = [session, onClicked](int index, bool on) {
    auto f = session.lock();
    if (!f) return;
    bridge::runLogged(f->bridge().sessionToggleVirtualDisplay(f->sessionId(), index, on), "session_toggle_virtual_display");
    if (onClicked) onClicked();
  };
  const auto press = [&](bool enabled, int index, bool on) -> std::function<void()> {
    if (!enabled || privacyOn) return {};
    return [toggle, index, on] { toggle(index, on); };
  };
  std::vector<VirtualDisplayEntry> entries;
  if (pi.isMarovaneIdd()) {
    const std::vector<int> plugged = pi.MarovaneVirtualDisplays();
    for (int i = 1; i <= 4; ++i) {
      VirtualDisplayEntry entry{.kind = VirtualDisplayEntry::Kind::check,
                                .label = translate(QStringLiteral("Virtual display")) + QLatin1Char(' ') + QString::number(i),
                                .checked = std::ranges::find(plugged, i) != plugged.end()};
      if (!privacyOn) entry.onChanged = [toggle, i](bool on) { toggle(i, on); };
      entries.push_back(std::move(entry));
    }
    entries.push_back({.kind = VirtualDisplayEntry::Kind::divider});
    entries.push_back({.kind = VirtualDisplayEntry::Kind::button,
                       .label = translate(QStringLiteral("Plug out all")),
                       .onPressed = press(true, -1, false)});
  } else if (pi.isAmyuniIdd()) {
    const int count = pi.amyuniVirtualDisplayCount();
    entries.push_back({.kind = VirtualDisplayEntry::Kind::counter,
                       .count = count,
                       .onPressed = press(count != 0, 0, false),
                       .onPlus = press(count != kMaxAmyuniDisplays, 0, true)});
    entries.push_back({.kind = VirtualDisplayEntry::Kind::divider});
    entries.push_back({.kind = VirtualDisplayEntry::Kind::button,
                       .label = translate(QStringLiteral("Plug out all")),
                       .onPressed = press(count != 0, -1, false)});
  }
  return entries;
}

MenuEntries getVirtualDisplayMenuChildren(const std::shared_ptr<FFI>& ffi, const QString& peerId,
                                          std::function<void()> onClicked) {
  MenuEntries menu;
  const std::weak_ptr<FFI> weak = ffi;
  for (auto& entry : virtualDisplayEntries(ffi, peerId, std::move(onClicked))) {
    switch (entry.kind) {
      case VirtualDisplayEntry::Kind::check:
        menu.push_back(ckbMenuButton(weak, entry.label, entry.checked, entry.onChanged));
        break;
      case VirtualDisplayEntry::Kind::divider:
        menu.push_back(std::make_shared<MenuEntryDivider>());
        break;
      case VirtualDisplayEntry::Kind::button:
        menu.push_back(toolbarMenuButton(weak, entry.label, entry.onPressed));
        break;
      case VirtualDisplayEntry::Kind::counter:
        menu.push_back(std::make_shared<CounterEntry>(std::move(entry)));
        break;
    }
  }
  return menu;
}

}  // namespace marovane::ui
