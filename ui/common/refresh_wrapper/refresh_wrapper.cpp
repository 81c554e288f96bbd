#include "common/refresh_wrapper/refresh_wrapper.h"

#include <QCoreApplication>
#include <QLocale>
#include <QVBoxLayout>

#include "common/window_context/window_context.h"
#include "common/window_env/window_env.h"
#include "models/platform_model/platform_ffi.h"
#include "log/log.h"
#include "orlena_theme/my_theme.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

RefreshWrapper::RefreshWrapper(WindowContext& context, QWidget* child, QWidget* parent)
    : QWidget(parent), context_(context), child_(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child != nullptr) layout->addWidget(child);
  // Windows other than the main window are transparent: the content paints the theme's background.
  setAutoFillBackground(true);
  context_.services().track(this);
  // The window's views speak the supported locale that the platform's locale resolves to.
  const QString locale = resolveWindowLocale(context_.platformFFI().localeName());
  setLocale(QLocale(locale));
  installToolkitTranslations(locale);
}

RefreshWrapper::~RefreshWrapper() {
  if (context_.services().find<RefreshWrapper>() == this) context_.services().forget<RefreshWrapper>();
}

QEvent::Type RefreshWrapper::rebuildEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

RefreshWrapper* RefreshWrapper::of(const QWidget* widget) {
  for (auto* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* wrapper = qobject_cast<RefreshWrapper*>(const_cast<QWidget*>(w))) return wrapper;
  }
  vqx::log::get("App::refresh_wrapper")
      ->info("RefreshWrapperState not exists in this context, perhaps RefreshWrapper is not exists?");
  return nullptr;
}

void RefreshWrapper::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  const std::optional<int> id = context_.currentWindowId();
  const std::string window = id ? std::to_string(*id) : std::string("main");
  vqx::log::get("App::refresh_wrapper")->info("=====Global State Rebuild (win-{})=====", window);
  // Every view below is told, deepest last; the list is taken first since a view may rebuild
  // its children while it handles the event.
  const QList<QWidget*> views = findChildren<QWidget*>();
  for (const QPointer<QWidget>& view : QList<QPointer<QWidget>>(views.begin(), views.end())) {
    if (!view) continue;
    QEvent event(rebuildEventType());
    QCoreApplication::sendEvent(view, &event);
    view->update();
  }
  context_.theme().updateSystemWindowTheme();
  update();
  Q_EMIT rebuilt();
}

}  // namespace marovane::ui
