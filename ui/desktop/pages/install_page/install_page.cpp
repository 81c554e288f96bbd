#include "desktop/pages/install_page/install_page.h"

#include <QVBoxLayout>

#include "common/translate/translate.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

namespace {
const QString kInstallTab = QStringLiteral("install");
}

InstallPage::InstallPage(WindowContext& context, InstallPageBody::Options options, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("InstallPage"));
  setAutoFillBackground(true);
  controller_ = new DesktopTabController(DesktopTabType::main, false, context.clock(), this);
  context.services().track(controller_);

  PlatformFFI& ffi = context.platformFFI();
  DesktopTabOptions tabOptions;
  auto translator = std::make_shared<Translator>(coreTranslate(ffi.ffiBind()), ffi.localeName());
  tabOptions.translate = [translator](const QString& text) { return translator->translate(text); };
  auto* tabs = new DesktopTab(*controller_, context, std::move(tabOptions), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs);

  body_ = new InstallPageBody(context, std::move(options));
  TabInfo tab;
  tab.key = kInstallTab;
  tab.label = kInstallTab;
  tab.closable = false;
  tab.page = body_;
  controller_->add(std::move(tab));
  // The window's own dialogs (the message boxes of its global session) show over the page.
  if (std::shared_ptr<FFI> global = globalFFI(context)) global->dialogManager().setOverlayState(this);
}

InstallPage::~InstallPage() {
  if (context_.services().find<DesktopTabController>() == controller_) context_.services().forget<DesktopTabController>();
}

}  // namespace marovane::ui
