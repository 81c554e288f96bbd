#include "desktop/screen/desktop_tab_page.h"

#include <QVBoxLayout>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/translate/translate.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_home_page/desktop_home_page.h"
#include "desktop/pages/desktop_setting_page/desktop_setting_page.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {
const QString kHome = QStringLiteral("Home");
const QString kSettings = QStringLiteral("Settings");
}  // namespace

IncomingOnlyHomeSize& imcomingOnlyHomeSize(WindowContext& context) {
  if (std::shared_ptr<IncomingOnlyHomeSize> stored = context.registry().find<IncomingOnlyHomeSize>()) return *stored;
  return context.registry().put(std::make_shared<IncomingOnlyHomeSize>());
}

QSize getIncomingOnlyHomeSize(WindowContext& context) { return imcomingOnlyHomeSize(context).content + QSize(2, 38); }

QSize getIncomingOnlySettingsSize() { return {768, 600}; }

DesktopTabPage::DesktopTabPage(WindowContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("DesktopTabPage"));
  setAutoFillBackground(true);
  PlatformFFI& ffi = context.platformFFI();
  const bool incomingOnly = valueOrLog(ffi.ffiBind().isIncomingOnly(), false);
  const bool settingsDisabled = valueOrLog(ffi.ffiBind().isDisableSettings(), false);
  // A build that goes only one way hears of every selection, those made by adding a tab too: an
  // incoming-only window takes each tab's size from it.
  controller_ = new DesktopTabController(DesktopTabType::main, isIncomingOrOutgoingOnly(ffi.ffiBind()), context.clock(),
                                         this);
  context.services().track(controller_);

  DesktopTabOptions options;
  auto translator = std::make_shared<Translator>(coreTranslate(ffi.ffiBind()), ffi.localeName());
  options.translate = [translator](const QString& text) { return translator->translate(text); };
  // A child from the start: made visible without a parent, it would map as a window of its own
  // before the tab bar takes it.
  settingsButton_ = new ActionIcon(context.theme(), kSettings, tabbar_icons::settings(Qt::black),
                                   [&context] { onAddSetting(context); }, 12, 27, this);
  settingsButton_->setObjectName(QStringLiteral("settingsButton"));
  showTranslatedToolTip(settingsButton_, kSettings, options.translate);
  settingsButton_->setVisible(!incomingOnly && !settingsDisabled);
  options.tail = settingsButton_;

  tab_ = new DesktopTab(*controller_, context, std::move(options), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tab_);

  TabInfo home;
  home.key = kHome;
  home.label = kHome;
  home.selectedIcon = tabbar_icons::houseFilled(Qt::black);
  home.unselectedIcon = tabbar_icons::houseOutlined(Qt::black);
  home.closable = false;
  home.page = new DesktopHomePage(context);
  controller_->add(std::move(home));
  // The window's own dialogs (the set-password dialog among them) show over its pages.
  if (std::shared_ptr<FFI> global = globalFFI(context)) global->dialogManager().setOverlayState(this);

  if (incomingOnly) {
    controller_->onSelected = [this](const QString& key) {
      QWidget* window = this->window();
      if (key == kHome) {
        window->setFixedSize(getIncomingOnlyHomeSize(context_));
      } else {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->resize(getIncomingOnlySettingsSize());
      }
    };
  }
}

DesktopTabPage::~DesktopTabPage() {
  if (context_.services().find<DesktopTabController>() == controller_) context_.services().forget<DesktopTabController>();
}

void DesktopTabPage::onAddSetting(WindowContext& context, SettingsTabKey initialPage) {
  auto* controller = context.services().find<DesktopTabController>();
  if (controller == nullptr) {
    vqx::log::get("App::screen")->error("onAddSetting: no main tab controller registered");
    return;
  }
  TabInfo settings;
  settings.key = kSettings;
  settings.label = kSettings;
  settings.selectedIcon = tabbar_icons::wrenchFilled(Qt::black);
  settings.unselectedIcon = tabbar_icons::wrenchOutlined(Qt::black);
  settings.closable = true;
  // An existing Settings tab keeps its page; the new one is only made when needed.
  for (const TabInfo& tab : controller->state().tabs) {
    if (tab.key == kSettings) {
      controller->add(std::move(settings));
      return;
    }
  }
  settings.page = new DesktopSettingPage(context, initialPage);
  controller->add(std::move(settings));
}

}  // namespace marovane::ui
