#include "desktop/widgets/tabbar/close_confirm_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "common/options/option_helpers.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

const QString kConfirmClosingTabs = optionKey(keys::kEnableConfirmClosingTabs);
constexpr int kWarningIconSize = 28;
constexpr int kTitleGap = 10;
const QColor kWarningAccent(0xFF, 0x3B, 0x30);

QWidget* warningTitle(const std::function<QString(const QString&)>& translate) {
  auto* title = new QWidget;
  auto* row = new QHBoxLayout(title);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kTitleGap);
  // The dialog kit's drawn mark, as every dialog's: a style's own icon tinted whole loses its "!".
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("warningMark"));
  icon->setPixmap(field_icons::warning(kWarningAccent).pixmap(kWarningIconSize, kWarningIconSize));
  row->addWidget(icon);
  auto* word = new QLabel;
  showTranslated(word, QStringLiteral("Warning"), translate);
  row->addWidget(word);
  row->addStretch(1);
  return title;
}

// Stores the choice in the core; the dialog does not wait for it.
QCoro::Task<void> storeConfirmChoice(bridge::MarovaneImpl* bridge, QString value) {
  const QString key = kConfirmClosingTabs;
  co_await bridge->mainSetLocalOption(key, value);
}

}  // namespace

QCoro::Task<bool> closeConfirmDialog(WindowContext& context) {
  auto* dialogs = context.services().find<OverlayDialogManager>();
  if (dialogs == nullptr) {
    vqx::log::get("App::tabbar")->error("closeConfirmDialog: the window has no dialog manager");
    co_return false;
  }
  const auto translate = dialogs->services().translate;
  const bool dark = dialogs->services().isDark();
  PlatformFFI* ffi = &context.platformFFI();
  DialogBuilder<bool> builder = [translate, dark, ffi](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel;
    showTranslated(text, QStringLiteral("Disconnect all devices?"), translate);
    text->setWordWrap(true);
    column->addWidget(text);
    // The dialog kit's row, whose words wrap in a window narrower than they are long.
    QCheckBox* keepAsking = dialog_parts::checkRow(QString(), true);
    showTranslated(keepAsking, QStringLiteral("Confirm before closing multiple tabs"), translate);
    keepAsking->setObjectName(QStringLiteral("confirmClosingTabs"));
    column->addWidget(keepAsking);

    QPointer<QCheckBox> box(keepAsking);
    auto submit = [close, box, ffi] {
      const bool on = box ? box->isChecked() : true;
      OptionHelpers options(ffi->ffiBind());
      runLogged(storeConfirmChoice(&ffi->ffiBind(), options.bool2option(kConfirmClosingTabs, on)),
                "main_set_local_option");
      close(true);
    };
    auto cancel = [close] { close(std::nullopt); };
    std::vector<QWidget*> actions{
        dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = cancel, .isOutline = true}),
        dialogButton(QStringLiteral("OK"), translate, {.onPressed = submit})};
    return new CustomAlertDialog({.title = warningTitle(translate),
                                  .content = content,
                                  .actions = actions,
                                  .maxContentWidth = 500,
                                  .onSubmit = submit,
                                  .onCancel = cancel,
                                  .dark = dark});
  };
  DialogFuture<bool> shown = dialogs->show<bool>(builder);
  try {
    const std::optional<bool> answer = co_await shown;
    co_return answer == true;
  } catch (const DialogError& error) {
    vqx::log::get("App::tabbar")->error("closeConfirmDialog: {}", error.what());
    co_return false;
  }
}

}  // namespace marovane::ui
