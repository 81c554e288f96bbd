#include "common/widgets/dialog/whitelist_dialogs.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "common/options/option_helpers.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/whitelist_entries.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

// What tells the two dialogs apart.
struct WhitelistDialogKind {
  WhitelistKind kind;
  QString option;
  QString title;
  QStringList tips;
};

struct WhitelistState {
  QString error;
  bool inProgress = false;
  bool storing = false;
};

struct WhitelistView {
  QPointer<QPlainTextEdit> field;
  QPointer<QLabel> error;
  QPointer<QProgressBar> progress;
};

void show(const WhitelistView& view, const WhitelistState& state) {
  dialog_parts::setErrorLine(view.error, state.error);
  if (view.progress) view.progress->setVisible(state.inProgress);
}

// Stores the value, then runs the callback and closes; a failure is a toast and the dialog stays.
QCoro::Task<void> store(bridge::MarovaneImpl* core, OverlayDialogManager* dialogs, UiClock clock, QString option,
                        QString value, std::shared_ptr<WhitelistState> state, WhitelistView view,
                        std::function<void()> onStored, DialogClose<bool> close) {
  state->storing = true;
  const bool stored = co_await dialog_parts::awaitOrToast(core->mainSetOption(option, value), *dialogs, clock);
  state->storing = false;
  if (!stored) {
    state->inProgress = false;
    show(view, *state);
    co_return;
  }
  if (onStored) onStored();
  close(true);
}

QCoro::Task<void> showWhitelistDialog(WhitelistDialogKind which, OverlayDialogManager& dialogs,
                                      bridge::MarovaneImpl& bridge, OptionHelpers& options, UiClock clock,
                                      std::function<void()> onStored) {
  QString stored = co_await bridge.mainGetOption(which.option);
  const QString defaultValue = options.defaultOptionWhitelist();
  const bool fixed = options.isOptionFixed(which.option);
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  bridge::MarovaneImpl* core = &bridge;
  OverlayDialogManager* manager = &dialogs;
  auto state = std::make_shared<WhitelistState>();
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const QString& tip : which.tips) column->addWidget(dialog_parts::text(translate(tip), {.pixelSize = 13}));
    auto* field = new QPlainTextEdit;
    field->setObjectName(QStringLiteral("whitelistField"));
    field->setAccessibleName(translate(which.title));
    field->setPlainText(whitelistEditedForm(stored, defaultValue));
    field->setMinimumHeight(120);
    // The theme's field colours, as the dialog's other fields have them.
    field->setStyleSheet(QStringLiteral("QPlainTextEdit{padding:4px 6px;border:1px solid palette(mid);border-radius:6px;"
                                        "background:palette(base);color:palette(text);}"
                                        "QPlainTextEdit:focus{border:1px solid palette(highlight);}"
                                        "QPlainTextEdit:disabled{background:palette(window);}"));
    field->setEnabled(!fixed);
    column->addWidget(field);
    QLabel* error = dialog_parts::errorLine(QStringLiteral("whitelistError"));
    column->addWidget(error);
    QProgressBar* progress = dialog_parts::busyBar();
    column->addWidget(progress);
    const WhitelistView view{field, error, progress};

    auto ok = [=] {
      if (!view.field || state->storing) return;
      state->error.clear();
      state->inProgress = true;
      show(view, *state);
      const WhitelistSubmit submit = checkWhitelistSubmit(which.kind, view.field->toPlainText(), defaultValue, translate);
      if (!submit.store) {
        state->error = submit.error;
        state->inProgress = false;
        show(view, *state);
        return;
      }
      store(core, manager, clock, which.option, submit.value, state, view, onStored, close);
    };
    auto clear = [=] {
      if (state->storing) return;
      store(core, manager, clock, which.option, defaultValue, state, view, onStored, close);
    };
    std::vector<QWidget*> actions{dialog_parts::cancelButton(translate, [close] { close(false); })};
    if (!fixed) {
      actions.push_back(dialogButton(QStringLiteral("Clear"), translate, {.onPressed = clear, .isOutline = true}));
      actions.push_back(dialog_parts::okButton(translate, ok));
    }
    // Typing clears nothing: the error stays until the next OK, as the user corrects the entry.
    auto* dialog = new CustomAlertDialog({.title = dialog_parts::title(translate(which.title)),
                                          .content = content,
                                          .actions = actions,
                                          .maxContentWidth = dialog_parts::kDialogWidth,
                                          .onCancel = [close] { close(false); },
                                          .dark = dark});
    QTimer::singleShot(0, field, [view] {
      if (view.field && view.field->isEnabled()) view.field->setFocus(Qt::OtherFocusReason);
    });
    return dialog;
  });
  (void)future;
}

}  // namespace

QCoro::Task<void> changeIdWhiteList(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, OptionHelpers& options,
                                    UiClock clock, std::function<void()> onStored) {
  WhitelistDialogKind which{WhitelistKind::id,
                            QString(optionKey(keys::kIdWhitelist)),
                            QStringLiteral("ID whitelisting"),
                            {QStringLiteral("whitelist_sep"), QStringLiteral("id_whitelist_wildcard_tip"),
                             QStringLiteral("id_whitelist_caveat_tip")}};
  co_await showWhitelistDialog(std::move(which), dialogs, bridge, options, std::move(clock), std::move(onStored));
}

QCoro::Task<void> changeWhiteList(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, OptionHelpers& options,
                                  UiClock clock, std::function<void()> onStored) {
  WhitelistDialogKind which{WhitelistKind::ip,
                            QString(optionKey(keys::kWhitelist)),
                            QStringLiteral("IP Whitelisting"),
                            {QStringLiteral("whitelist_sep"), QStringLiteral("whitelist_cidr_tip")}};
  co_await showWhitelistDialog(std::move(which), dialogs, bridge, options, std::move(clock), std::move(onStored));
}

}  // namespace marovane::ui
