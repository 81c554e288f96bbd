// The "printer_request" event: a print job the peer sent here goes to the default printer, to
// the chosen one, or nowhere; the choice may be kept for later jobs.

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/options/option_helpers.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/printer_model/printer_options.h"
#include "models/session_model/ffi.h"
#include "models/session_model/ffi_model.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

constexpr int kEntryHeight = 30;
const QString kActionKey = QStringLiteral("printer-incomming-job-action");
const QString kNameKey = QStringLiteral("printer-selected-name");
const QString kSelected = QStringLiteral("selected");

// The dialog's state, built from the options when it is shown.
struct PrintJobChoice {
  QString choice;
  QString printer;
  bool saveSettings = false;
  bool dontShowAgain = false;
};

// Every printer sits on the card colour (the dialog puts its theme's in place of the palette's
// name), the selected one on the accent.
QString listStyle(bool selectedChoice) {
  return QStringLiteral(
             "QListWidget{border:none;background:transparent;}"
             "QListWidget::item{height:%1px;padding-left:10px;border-radius:5px;font-size:14px;margin:0;"
             "background:palette(alternate-base);}"
             "QListWidget::item:selected{background:%2;color:white;}")
      .arg(kEntryHeight)
      .arg(selectedChoice ? QStringLiteral("rgba(0,116,89,255)") : QStringLiteral("rgba(0,116,89,128)"));
}

}  // namespace

void FfiModel::handlePrinterRequest(const SessionEvent& event, const bridge::SessionId& sessionId) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  auto it = event.find("id");
  const std::int32_t jobId = it != event.end() && it->is_number_integer() ? it->get<std::int32_t>() : 0;
  const QString path = eventTextOr(event, "path");
  bridge::MarovaneImpl* impl = &ffi->bridge();
  OverlayDialogManager& dialogs = ffi->dialogManager();
  const auto& translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  dialogs.show<bool>([impl, translate, dark, sessionId, jobId, path](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    OptionHelpers helpers(*impl);
    const PrinterOptions options = PrinterOptions::load(*impl);
    auto state = std::make_shared<PrintJobChoice>();
    state->choice = options.action == QLatin1String("dismiss") ? QString() : options.action;
    state->printer = options.printerName;
    state->saveSettings = helpers.mainGetLocalBoolOptionSync(QStringLiteral("allow-printer-dialog-save"));

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tip = new QLabel(translate(QStringLiteral("print-incoming-job-confirm-tip")));
    tip->setWordWrap(true);
    layout->addWidget(tip);
    auto* group = new QButtonGroup(content);
    auto* useDefault = new QRadioButton(translate(QStringLiteral("use-the-default-printer-tip")));
    useDefault->setObjectName(QStringLiteral("choiceDefault"));
    auto* useSelected = new QRadioButton(translate(QStringLiteral("use-the-selected-printer-tip")));
    useSelected->setObjectName(QStringLiteral("choiceSelected"));
    group->addButton(useDefault);
    group->addButton(useSelected);
    (state->choice == kSelected ? useSelected : useDefault)->setChecked(true);
    layout->addWidget(useDefault);
    layout->addWidget(useSelected);

    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("printerList"));
    list->addItems(options.printerNames);
    for (int row = 0; row < list->count(); ++row) list->item(row)->setSizeHint(QSize(500, kEntryHeight));
    list->setFixedSize(500, kEntryHeight * std::clamp(static_cast<int>(options.printerNames.size()), 3, 8));
    list->setStyleSheet(listStyle(state->choice == kSelected));
    const int current = static_cast<int>(options.printerNames.indexOf(state->printer));
    if (current >= 0) list->setCurrentRow(current);
    layout->addWidget(list);
    QObject::connect(list, &QListWidget::currentRowChanged, list, [state, list, names = options.printerNames](int row) {
      if (state->choice != kSelected) {
        // Only the selected-printer choice picks a printer; keep showing the one it had.
        const QSignalBlocker blocker(list);
        list->setCurrentRow(static_cast<int>(names.indexOf(state->printer)));
        return;
      }
      if (row >= 0) state->printer = names.value(row);
    });
    QObject::connect(group, &QButtonGroup::buttonClicked, list, [state, list, useSelected](QAbstractButton* button) {
      state->choice = button == useSelected ? kSelected : QString();
      list->setStyleSheet(listStyle(state->choice == kSelected));
    });

    auto* save = new QCheckBox(translate(QStringLiteral("save-settings-tip")));
    save->setObjectName(QStringLiteral("saveSettings"));
    save->setChecked(state->saveSettings);
    QObject::connect(save, &QCheckBox::toggled, save, [state, impl](bool on) {
      state->saveSettings = on;
      runLogged(OptionHelpers(*impl).mainSetLocalBoolOption(QStringLiteral("allow-printer-dialog-save"), on),
                "allow-printer-dialog-save");
    });
    layout->addWidget(save);
    auto* dontShow = new QCheckBox(translate(QStringLiteral("dont-show-again-tip")));
    dontShow->setObjectName(QStringLiteral("dontShowAgain"));
    QObject::connect(dontShow, &QCheckBox::toggled, dontShow, [state](bool on) { state->dontShowAgain = on; });
    layout->addWidget(dontShow);

    auto ok = [state, impl, sessionId, jobId, path, close] {
      const QString printer = state->choice.isEmpty() ? QString() : state->printer;
      runLogged(impl->sessionPrinterResponse(sessionId, jobId, path, printer), "session_printer_response");
      if (state->saveSettings || state->dontShowAgain) {
        runLogged(impl->mainSetLocalOption(kNameKey, printer), "main_set_local_option");
        runLogged(impl->mainSetLocalOption(kActionKey, state->choice), "main_set_local_option");
      }
      if (state->dontShowAgain) {
        runLogged(OptionHelpers(*impl).mainSetLocalBoolOption(QStringLiteral("allow-printer-auto-print"), true),
                  "allow-printer-auto-print");
      }
      close(true);
    };
    auto cancel = [state, impl, close] {
      if (state->dontShowAgain) runLogged(impl->mainSetLocalOption(kActionKey, QStringLiteral("dismiss")), "main_set_local_option");
      close(false);
    };
    auto* title = new QLabel(translate(QStringLiteral("Incoming Print Job")));
    std::vector<QWidget*> actions{dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = cancel, .isOutline = true}),
                                  dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok})};
    return new CustomAlertDialog({.title = title,
                                  .content = content,
                                  .actions = actions,
                                  .maxContentWidth = 500,
                                  .onSubmit = ok,
                                  .onCancel = cancel,
                                  .dark = dark});
  });
}

}  // namespace marovane::ui
