#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

#include "desktop/widgets/remote_toolbar/toolbar_menu_records.h"

namespace marovane::ui {

class FFI;

QStringList toolbarDisplayToggleActionIds();
QStringList toolbarCursorActionIds();

// The display menu's check boxes for what the session shows and shares (quality monitor, audio,
// file copy and paste, clipboard, lock after the session, multi-display behaviour, true colour),
// as far as the peer, the permissions and the view-only state allow. Registers the group's
// shortcuts.
QCoro::Task<std::vector<TToggleMenu>> toolbarDisplayToggle(QString peerId, std::shared_ptr<FFI> ffi);

// The remote cursor's check boxes (show, follow the cursor or the window, zoom). Building them
// also keeps the show-cursor lock in step with following. Registers the group's shortcuts.
QCoro::Task<std::vector<TToggleMenu>> toolbarCursor(QString peerId, std::shared_ptr<FFI> ffi);

}  // namespace marovane::ui
