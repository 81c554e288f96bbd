#include "common/widgets/login/login_services.h"

#include <QDesktopServices>

#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_context.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

std::optional<LoginServices> loginServices(WindowContext& context) {
  auto* dialogs = context.services().find<OverlayDialogManager>();
  if (dialogs == nullptr) return std::nullopt;
  const UiClock clock = context.clock();
  QPointer<QWidget> overlay = dialogs->overlay();
  auto toast = [overlay, clock](const QString& text) {
    if (overlay) showToast(overlay, text, clock);
  };
  auto errorToast = [overlay, clock](const QString& text) {
    if (overlay) showErrorToast(overlay, text, clock);
  };
  return LoginServices{*dialogs,
                       globalModels(context).user,
                       context.platformFFI().ffiBind(),
                       clock,
                       dialogs->services().translate,
                       dialogs->services().isDark(),
                       [](const QUrl& url) { return QDesktopServices::openUrl(url); },
                       toast,
                       errorToast};
}

}  // namespace marovane::ui

namespace marovane::ui {

void showAccountStateInWindow(WindowContext& context) {
  auto* models = context.services().find<GlobalModels>();
  QPointer<OverlayDialogManager> dialogs = context.services().find<OverlayDialogManager>();
  if (models == nullptr || !dialogs) return;
  const UiClock clock = context.clock();
  UserModelView view;
  view.showLoading = [dialogs](const QString& text) -> std::function<void()> {
    if (!dialogs) return {};
    const QString tag = dialogs->showLoading(dialogs->services().translate(text));
    return [dialogs, tag] {
      if (dialogs) dialogs->dismissByTag(tag);
    };
  };
  view.showErrorToast = [dialogs, clock](const QString& text) {
    if (dialogs && dialogs->overlay()) showErrorToast(dialogs->overlay(), text, clock);
  };
  models->user.setView(std::move(view));

  // The address books' notices: a light-blue note (a deleted peer that the sync adds back) or a
  // red error.
  AbModelView books;
  books.showToast = [dialogs, clock](const QString& text, AbModelView::Tone tone) {
    if (!dialogs || !dialogs->overlay()) return;
    if (tone == AbModelView::Tone::error) {
      showErrorToast(dialogs->overlay(), text, clock);
      return;
    }
    ColorThemeExtension lightBlue = ColorThemeExtension::light();
    lightBlue.toastBg = QColor(0x03, 0xA9, 0xF4);
    lightBlue.toastText = QColor(Qt::white);
    showToast(dialogs->overlay(), text, clock, {}, lightBlue);
  };
  models->ab.setView(std::move(books));
}

}  // namespace marovane::ui
