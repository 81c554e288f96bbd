#include "desktop/pages/desktop_setting_page/settings_env.h"

#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "models/platform_model/platform_ffi.h"
#include "orlena_theme/my_theme.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

SettingsEnv::SettingsEnv(WindowContext& windowContext)
    : context(windowContext),
      bridge(windowContext.platformFFI().ffiBind()),
      options(bridge),
      translator(coreTranslate(bridge), windowContext.platformFFI().localeName()) {}

OverlayDialogManager* SettingsEnv::dialogs() const {
  std::shared_ptr<FFI> global = globalFFI(context);
  return global ? &global->dialogManager() : nullptr;
}

QColor SettingsEnv::textColor(bool enabled) const {
  QColor colour = context.theme().current().palette.color(QPalette::WindowText);
  if (!enabled) colour.setAlphaF(0.6f);
  return colour;
}

void SettingsEnv::takeTheme(QWidget* widget) const { widget->setPalette(context.theme().current().palette); }

SettingsTab::SettingsTab(std::shared_ptr<SettingsEnv> env, const QString& name, QWidget* parent)
    : QScrollArea(parent), env_(std::move(env)) {
  setObjectName(name);
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  onRebuild(this, [this] { rebuild(); });
  // The tab's styled controls and coloured texts hold the colours they were built with, and
  // keep them when the window's palette changes: a new theme builds the tab again too.
  connect(&env_->context.theme(), &MyTheme::themeChanged, this, &SettingsTab::rebuild);
}

void SettingsTab::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  const int scrolled = verticalScrollBar()->value();
  if (QWidget* old = takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  auto* content = new QWidget;
  content->setObjectName(objectName() + QStringLiteral("Content"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 15);
  column->setSpacing(0);
  build(column);
  column->addStretch(1);
  setWidget(content);
  // The range follows the new content once it is laid out.
  QTimer::singleShot(0, this, [this, scrolled] { verticalScrollBar()->setValue(scrolled); });
}

}  // namespace marovane::ui
