#include "desktop/widgets/remote_toolbar/toolbar_radio_support.h"

#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

Translator toolbarTranslator(FFI& ffi) { return Translator(coreTranslate(ffi.bridge()), ffi.platformFFI().localeName()); }

}  // namespace marovane::ui
