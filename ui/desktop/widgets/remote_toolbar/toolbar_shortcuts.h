#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "desktop/widgets/remote_toolbar/toolbar_menu_records.h"

class QWidget;

namespace marovane::ui {

class FFI;
class ShortcutModel;

// Registers `handler` for the action while the session is open; when the action is triggered the
// refresher of its group (see registerToolbarShortcuts) rebuilds the group first, so the handler
// that runs follows the current state.
void registerShortcut(FFI& ffi, const QString& actionId, std::function<void()> handler);
void unregisterShortcut(ShortcutModel& shortcuts, const QString& actionId);
ShortcutModel& shortcutsOf(FFI& ffi);

// Gives each radio choice that carries an action id its shortcut: the handler picks the choice's
// value. Every id of the group is removed first, so a choice that is gone or disabled leaves its
// shortcut without a handler. Answers the choices unchanged.
template <typename T>
const std::vector<TRadioMenu<T>>& registerRadioMenuShortcuts(FFI& ffi, const std::vector<TRadioMenu<T>>& choices,
                                                             const QStringList& groupIds) {
  for (const QString& id : groupIds) unregisterShortcut(shortcutsOf(ffi), id);
  for (const auto& choice : choices) {
    if (!choice.actionId) continue;
    if (!choice.onChanged) {
      unregisterShortcut(shortcutsOf(ffi), *choice.actionId);
      continue;
    }
    registerShortcut(ffi, *choice.actionId, [onChanged = choice.onChanged, value = choice.value] { onChanged(value); });
  }
  return choices;
}

// The same for check boxes: the handler switches the toggle to the opposite of what it showed.
const std::vector<TToggleMenu>& registerToggleMenuShortcuts(FFI& ffi, const std::vector<TToggleMenu>& toggles,
                                                           const QStringList& groupIds);

// Installs the refreshers of the toolbar's shortcut groups (Control, keyboard toggles, cursor,
// display toggles, view style, image quality, codec) for the session shown by `page`, then
// builds every group but Control once so each has its handlers from the start. A refresher
// rebuilds its group only while the page is there and the session open, and otherwise clears
// the session's shortcuts.
void registerToolbarShortcuts(QPointer<QWidget> page, const QString& peerId, const std::shared_ptr<FFI>& ffi);

}  // namespace marovane::ui
