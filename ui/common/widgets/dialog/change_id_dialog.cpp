#include "common/widgets/dialog/change_id_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/custom_password/rule_chips.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

// What one open dialog knows besides its widgets.
struct ChangeIdState {
  QString error;
  bool inProgress = false;
  // Each submit that reaches the core; only the latest one's answer is shown.
  unsigned submits = 0;
  bool closed = false;
};

struct ChangeIdView {
  QPointer<DialogTextField> field;
  QPointer<RuleChips> chips;
  QPointer<QProgressBar> progress;
};

void show(const ChangeIdView& view, const ChangeIdState& state) {
  if (view.field) {
    view.field->setErrorText(state.error);
    view.field->setSuffixText(QStringLiteral("%1/%2").arg(view.field->text().trimmed().size()).arg(kMaxIdLength));
  }
  if (view.chips && view.field) view.chips->setText(view.field->text().trimmed());
  if (view.progress) view.progress->setVisible(state.inProgress);
}

// Asks for the job's status until it is final, then shows it or closes the dialog.
QCoro::Task<void> awaitChange(bridge::MarovaneImpl* core, OverlayDialogManager* dialogs, UiClock clock,
                              std::shared_ptr<ChangeIdState> state, unsigned submit, ChangeIdView view,
                              DialogClose<bool> close, TranslateText translate) {
  QString status;
  try {
    status = co_await core->mainGetAsyncStatus();
    while (status == QLatin1String(" ")) {
      co_await clock.sleep(kChangeIdPollInterval);
      // A closed dialog needs no answer; a newer submit polls for itself.
      if (state->closed || state->submits != submit) co_return;
      status = co_await core->mainGetAsyncStatus();
    }
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (state->closed || state->submits != submit) co_return;
    state->inProgress = false;
    show(view, *state);
    dialog_parts::toastFailure(*dialogs, clock, failure);
    co_return;
  }
  if (state->closed || state->submits != submit) co_return;
  if (status.isEmpty()) {
    state->closed = true;
    close(true);
    co_return;
  }
  state->inProgress = false;
  state->error = translate(QStringLiteral("Prompt")) + QStringLiteral(": ") + translate(status);
  show(view, *state);
}

}  // namespace

void changeIdDialog(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, UiClock clock) {
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  bridge::MarovaneImpl* core = &bridge;
  OverlayDialogManager* manager = &dialogs;
  auto state = std::make_shared<ChangeIdState>();
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> rawClose, QWidget*) -> QWidget* {
    DialogClose<bool> close = [state, rawClose](std::optional<bool> result) {
      state->closed = true;
      rawClose(std::move(result));
    };
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(dialog_parts::text(translate(QStringLiteral("id_change_tip"))));
    DialogTextFieldOptions options;
    options.title = translate(QStringLiteral("Your new ID"));
    options.maxLength = kMaxIdLength;
    auto* field = new DialogTextField(std::move(options));
    field->setObjectName(QStringLiteral("newIdField"));
    column->addWidget(field);
    auto* chips = new RuleChips(changeIdRules(), translate);
    column->addWidget(chips);
    QProgressBar* progress = dialog_parts::busyBar();
    column->addWidget(progress);

    const ChangeIdView view{field, chips, progress};
    show(view, *state);
    QObject::connect(field->lineEdit(), &QLineEdit::textEdited, content, [state, view] {
      state->error.clear();
      show(view, *state);
    });
    QObject::connect(field->lineEdit(), &QLineEdit::textChanged, content, [state, view] { show(view, *state); });

    auto submit = [=] {
      if (!view.field) return;
      vqx::log::get("App::dialogs")->debug("onSubmit");
      const QString newId = view.field->text().trimmed();
      const QStringList failing = failingRuleNames(view.chips->rules(), newId, translate);
      if (!failing.isEmpty()) {
        state->error = translate(QStringLiteral("Prompt")) + QStringLiteral(":  ") + failing.join(QStringLiteral(", "));
        show(view, *state);
        return;
      }
      state->error.clear();
      state->inProgress = true;
      const unsigned current = ++state->submits;
      show(view, *state);
      // The change runs in the core; its verdict comes through the status alone.
      bridge::runLogged(core->mainChangeId(newId), "main_change_id");
      awaitChange(core, manager, clock, state, current, view, close, translate);
    };
    return dialog_parts::okCancelDialog(translate, dark,
                                        {.title = dialog_parts::title(translate(QStringLiteral("Change ID"))),
                                         .content = content,
                                         .onOk = submit,
                                         .onCancel = [close] { close(false); }});
  });
  (void)future;
}

}  // namespace marovane::ui
