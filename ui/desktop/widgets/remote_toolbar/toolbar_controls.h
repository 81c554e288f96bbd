#pragma once

#include <QPointer>
#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "desktop/widgets/remote_toolbar/toolbar_menu_records.h"

class QWidget;

namespace marovane::ui {

class FFI;
class WindowContext;

// The shortcut ids whose handlers the Control menu owns.
QStringList toolbarControlActionIds();

// The Control menu's entries for the session's current state. Registers each entry's action as
// its shortcut handler (and removes the handlers of absent or disabled entries), so a shortcut
// does what the entry would do now. `viewContext` is only handed on to connect.
std::vector<TTextMenu> toolbarControls(QPointer<QWidget> viewContext, const QString& peerId,
                                       const std::shared_ptr<FFI>& ffi);

// The screenshot entry's action: one request per 30 s until the answer arrives.
void takeToolbarScreenshot(const std::shared_ptr<FFI>& ffi);
// Flips the peer's input block at once; a failed toggle puts the state back.
QCoro::Task<void> toggleBlockInput(std::weak_ptr<FFI> session, QString peerId);
// Types the local clipboard's text on the peer.
QCoro::Task<void> sendClipboardKeystrokes(std::weak_ptr<FFI> session);
QCoro::Task<void> sendClipboardKeystrokesChecked(std::weak_ptr<FFI> session, QString peerId);
QCoro::Task<void> resetWaylandKeyboardChoice(std::weak_ptr<FFI> session, QString peerId);

void handleOsPasswordEditIcon(const std::shared_ptr<FFI>& ffi);
QCoro::Task<void> handleOsPasswordAction(std::weak_ptr<FFI> session);

// Whether the displays may be switched while privacy mode runs with implementation `impl`.
bool allowDisplaySwitchInPrivacyMode(FFI& ffi, const QString& impl);

}  // namespace marovane::ui
