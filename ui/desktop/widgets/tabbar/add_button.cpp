#include "desktop/widgets/tabbar/add_button.h"

#include <QJsonValue>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/translate/translate.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "log/log.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

namespace {

constexpr int kIconSize = 12;
constexpr int kBoxSize = 27;

QCoro::Task<void> bringMainWindowForward(MultiWindowPlugin* plugin, int self) {
  try {
    co_await window_methods::mainWindowOnTop(*plugin, self, 0);
  } catch (const std::exception& error) {
    vqx::log::get("App::tabbar")->error("Failed to bring the main window on top: {}", error.what());
  }
}

}  // namespace

ActionIcon* AddButton(WindowContext& context, const std::function<QString(const QString&)>& translate,
                      QWidget* parent) {
  const QString message = QStringLiteral("New Connection");
  WindowContext* window = &context;
  const std::function<QString(const QString&)> tooltip = translate ? translate : windowTranslate(context.platformFFI());
  auto* button = new ActionIcon(
      context.theme(), tooltip(message), tabbar_icons::add(Qt::black),
      [window] { bringMainWindowForward(&window->multiWindowPlugin(), window->currentWindowId().value_or(0)); },
      kIconSize, kBoxSize, parent);
  button->setObjectName(QStringLiteral("addButton"));
  showTranslatedToolTip(button, message, tooltip);
  return button;
}

}  // namespace marovane::ui
