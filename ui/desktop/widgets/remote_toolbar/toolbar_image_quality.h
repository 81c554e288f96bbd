#pragma once

#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

#include "desktop/widgets/remote_toolbar/toolbar_menu_records.h"

namespace marovane::ui {

class FFI;

QStringList toolbarImageQualityActionIds();

// The four image qualities, the session's quality as group value. "Custom" stores "custom" and
// then opens the custom quality dialog; it has no shortcut.
QCoro::Task<std::vector<TRadioMenu<QString>>> toolbarImageQuality(QString peerId, std::shared_ptr<FFI> ffi);

}  // namespace marovane::ui
