#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace marovane::ui {

class FFI;
class ShortcutModel;

// Registers `handler` for the action while the session is open; when the action is triggered the
// refresher of its group (see registerToolbarShortcuts) rebuilds the group first, so the handler
// that runs follows the current state.
void registerShortcut(FFI& ffi, const QString& actionId, std::function<void()> handler);
void unregisterShortcut(ShortcutModel& shortcuts, const QString& actionId);

// Installs the refreshers of the Control and keyboard-toggle groups for the session shown by
// `page`, then builds the keyboard toggles once. A refresher rebuilds its group only while the
// page is there and the session open, and otherwise clears the session's shortcuts.
void registerToolbarShortcuts(QPointer<QWidget> page, const QString& peerId, const std::shared_ptr<FFI>& ffi);

}  // namespace marovane::ui
