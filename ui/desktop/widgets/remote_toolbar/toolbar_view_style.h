#pragma once

#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

#include "desktop/widgets/remote_toolbar/toolbar_menu_records.h"

namespace marovane::ui {

class FFI;

QStringList toolbarViewStyleActionIds();

// The three view styles, the session's style in force as group value; picking one stores it and
// then has the canvas follow. Registers the group's shortcuts.
QCoro::Task<std::vector<TRadioMenu<QString>>> toolbarViewStyle(std::shared_ptr<FFI> ffi);

// Stores the view style and, once stored, has the canvas follow it.
QCoro::Task<void> setViewStyle(std::weak_ptr<FFI> session, QString style);

}  // namespace marovane::ui
