#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "desktop/widgets/remote_toolbar/toolbar_menu_records.h"

namespace marovane::ui {

class FFI;

QStringList toolbarCodecActionIds();

// The alternative codecs the session can use, as the core reports them: each flag none until
// read. A text that is not a JSON object, or a value that is not a boolean, ends the reading
// there (the error in `error`); the flags read before stay.
struct AlternativeCodecs {
  std::optional<bool> vp8, av1, h264, h265;
  QString error;
  // All four read and at least one on.
  bool offersChoice() const;
};
AlternativeCodecs parseAlternativeCodecs(const QString& text);

// The codec choices: none unless the peer offers an alternative to VP9; otherwise "Auto" (with
// the codec in use when the preference is "auto"), the offered codecs and always VP9. Picking one
// stores the per-peer preference and asks the core to apply it. Registers the group's shortcuts.
QCoro::Task<std::vector<TRadioMenu<QString>>> toolbarCodec(std::shared_ptr<FFI> ffi);

}  // namespace marovane::ui
