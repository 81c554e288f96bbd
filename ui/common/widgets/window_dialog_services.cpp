#include "common/widgets/window_dialog_services.h"

#include <memory>

#include "common/translate/translate.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::logIfFailed;
using bridge::runLogged;
using bridge::valueOrLog;

DialogServices windowDialogServices(WindowContext& context) {
  DialogServices services;
  PlatformFFI& ffi = context.platformFFI();
  auto translator = std::make_shared<Translator>(coreTranslate(ffi.ffiBind()), ffi.localeName());
  bridge::MarovaneImpl* bridge = &ffi.ffiBind();
  services.translate = [translator](const QString& text) { return translator->translate(text); };
  services.getLocalUiOption = [bridge](const QString& key) { return valueOrLog(bridge->getLocalUiOption(key), QString()); };
  services.setLocalUiOption = [bridge](const QString& key, const QString& value) {
    runLogged(bridge->setLocalUiOption(key, value), "set_local_ui_option");
  };
  MyTheme* theme = &context.theme();
  services.isDark = [theme] { return theme->appliedMode() == ThemeMode::dark; };
  return services;
}

}  // namespace marovane::ui
