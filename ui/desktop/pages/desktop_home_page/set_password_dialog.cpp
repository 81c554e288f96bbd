#include "desktop/pages/desktop_home_page/set_password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/custom_password/password_strength.h"
#include "common/widgets/custom_password/rule_chips.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"

namespace marovane::ui {

namespace {

QString prompt(const TranslateText& translate, const QString& what) {
  return translate(QStringLiteral("Prompt")) + QStringLiteral(": ") + what;
}

// A small key drawn in the text colour: a ring and a shaft with one tooth.
QPixmap keyIcon(const QColor& colour) {
  QPixmap pixmap(QSize(18, 18) * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, 1.8));
  painter.drawEllipse(QPointF(5.5, 9), 3.5, 3.5);
  painter.drawLine(QPointF(9, 9), QPointF(16, 9));
  painter.drawLine(QPointF(14, 9), QPointF(14, 12));
  return pixmap;
}

// The amber information mark before the tip.
QPixmap infoIcon() {
  QPixmap pixmap(QSize(16, 16) * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xF5, 0x9E, 0x0B));
  painter.drawEllipse(QRectF(1, 1, 14, 14));
  painter.setPen(QPen(Qt::white, 1.8));
  painter.drawLine(QPointF(8, 7), QPointF(8, 11.5));
  painter.drawPoint(QPointF(8, 4.5));
  return pixmap;
}

QLabel* chip(const QString& name, bool passes) {
  auto* label = new QLabel(name);
  label->setObjectName(QStringLiteral("ruleChip"));
  const RuleChipColours colours = ruleChipColours(passes);
  label->setStyleSheet(QStringLiteral("padding:2px 6px;border-radius:8px;color:%1;background:%2;")
                           .arg(colours.text.name(), colours.fill.name()));
  return label;
}

// The dialog's fields and errors; the view is rebuilt from it on every change.
struct SetPasswordState {
  QString passwordError;
  QString confirmationError;
  bool canSubmit = false;
  bool busy = false;
};

}  // namespace

PasswordSubmitCheck checkPasswordSubmit(const QString& password, const QString& confirmation,
                                        const TranslateText& translate) {
  PasswordSubmitCheck check;
  const QString pass = password.trimmed();
  if (!pass.isEmpty()) {
    const QStringList failing = failingRuleNames(permanentPasswordRules(), pass, translate);
    if (!failing.isEmpty()) {
      check.passwordError = prompt(translate, failing.join(QStringLiteral(", ")));
      return check;
    }
  }
  if (confirmation.trimmed() != pass) {
    check.confirmationError = prompt(translate, translate(QStringLiteral("The confirmation is not identical.")));
    return check;
  }
  check.store = true;
  return check;
}

QCoro::Task<void> setPasswordDialog(WindowContext& context, std::function<void()> notEmptyCallback) {
  bridge::MarovaneImpl& core = context.platformFFI().ffiBind();
  std::shared_ptr<FFI> ffi = globalFFI(context);
  if (!ffi) co_return;
  QCoro::Task<QString> readLocal = core.mainGetCommon(QStringLiteral("local-permanent-password-set"));
  const bool setLocally = co_await std::move(readLocal) == QLatin1String("true");
  QCoro::Task<QString> readAny = core.mainGetCommon(QStringLiteral("permanent-password-set"));
  const bool presetInUse = co_await std::move(readAny) == QLatin1String("true") && !setLocally;
  const int maxLength = int(bridge::valueOrLog(core.mainMaxEncryptLen(), std::size_t(128)));
  OverlayDialogManager& dialogs = ffi->dialogManager();
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const QString tip = setLocally    ? translate(QStringLiteral("password-hidden-tip"))
                      : presetInUse ? translate(QStringLiteral("preset-password-in-use-tip"))
                                    : QString();
  auto state = std::make_shared<SetPasswordState>();
  bridge::MarovaneImpl* bridge = &core;

  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto field = [&](const QString& label, const QString& name) {
      column->addWidget(new QLabel(translate(label)));
      auto* edit = new QLineEdit;
      edit->setObjectName(name);
      edit->setAccessibleName(translate(label));
      edit->setEchoMode(QLineEdit::Password);
      edit->setMaxLength(maxLength);
      column->addWidget(edit);
      auto* error = new QLabel;
      error->setObjectName(name + QStringLiteral("Error"));
      error->setStyleSheet(QStringLiteral("color:#E04F5F;"));
      error->hide();
      column->addWidget(error);
      return std::pair{edit, error};
    };
    auto [password, passwordError] = field(QStringLiteral("Password"), QStringLiteral("password"));
    auto* strength = new PasswordStrengthIndicator(translate);
    column->insertWidget(column->count() - 1, strength);
    auto [confirmation, confirmationError] = field(QStringLiteral("Confirmation"), QStringLiteral("confirmation"));
    if (!tip.isEmpty()) {
      auto* tipRow = new QHBoxLayout;
      auto* mark = new QLabel;
      mark->setPixmap(infoIcon());
      tipRow->addWidget(mark, 0, Qt::AlignTop);
      auto* tipLabel = new QLabel(tip);
      tipLabel->setWordWrap(true);
      tipRow->addWidget(tipLabel, 1);
      column->addLayout(tipRow);
    }
    auto* chips = new QHBoxLayout;
    column->addLayout(chips);
    auto* cancel = dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = [close] { close(false); }, .isOutline = true});
    auto* ok = dialogButton(QStringLiteral("OK"), translate, {});
    QPointer<QLineEdit> pw(password), conf(confirmation);
    QPointer<QLabel> pwError(passwordError), confError(confirmationError);
    QPointer<QPushButton> okGuard(ok);
    QPointer<QWidget> contentGuard(content);
    auto showErrors = [=] {
      if (pwError) {
        pwError->setText(state->passwordError);
        pwError->setVisible(!state->passwordError.isEmpty());
      }
      if (confError) {
        confError->setText(state->confirmationError);
        confError->setVisible(!state->confirmationError.isEmpty());
      }
      if (okGuard) okGuard->setEnabled(state->canSubmit && !state->busy);
    };
    auto refreshChips = [=](const QString& text) {
      while (QLayoutItem* item = chips->takeAt(0)) {
        delete item->widget();
        delete item;
      }
      for (const auto& rule : permanentPasswordRules()) chips->addWidget(chip(rule->name(translate), rule->validate(text)));
      chips->addStretch(1);
    };
    refreshChips(QString());
    auto edited = [=] {
      state->canSubmit = (pw && !pw->text().trimmed().isEmpty()) || (conf && !conf->text().trimmed().isEmpty());
      showErrors();
    };
    QObject::connect(password, &QLineEdit::textChanged, content, [=](const QString& text) {
      strength->setPassword(text.trimmed());
      refreshChips(text.trimmed());
      state->passwordError.clear();
      edited();
    });
    QObject::connect(confirmation, &QLineEdit::textChanged, content, [=] {
      state->confirmationError.clear();
      edited();
    });
    // Stores a password ("" removes it); a refusal keeps the dialog open with the typed texts.
    auto store = [=](const QString& value) {
      state->busy = true;
      state->passwordError.clear();
      state->confirmationError.clear();
      showErrors();
      [](bridge::MarovaneImpl* core, QString value, std::shared_ptr<SetPasswordState> state, DialogClose<bool> close,
         std::function<void()> done, std::function<void()> refresh, TranslateText translate) -> QCoro::Task<void> {
        bool stored = false;
        try {
          stored = co_await core->mainSetPermanentPasswordWithResult(value);
        } catch (...) {
          stored = false;
        }
        state->busy = false;
        if (stored) {
          if (!value.isEmpty() && done) done();
          close(true);
          co_return;
        }
        state->passwordError = prompt(translate, translate(QStringLiteral("Failed")));
        refresh();
      }(bridge, value, state, close, notEmptyCallback, showErrors, translate);
    };
    auto submit = [=] {
      if (!state->canSubmit || state->busy || !pw || !conf) return;
      const PasswordSubmitCheck check = checkPasswordSubmit(pw->text(), conf->text(), translate);
      state->passwordError = check.passwordError;
      state->confirmationError = check.confirmationError;
      showErrors();
      if (check.store) store(pw->text().trimmed());
    };
    QObject::connect(ok, &QPushButton::clicked, content, submit);
    std::vector<QWidget*> actions{cancel};
    if (setLocally) {
      auto* remove = dialogButton(QStringLiteral("Remove"), translate, {.onPressed = [=] { store(QString()); }});
      remove->setStyleSheet(remove->styleSheet() + QStringLiteral("QPushButton{background:#E04F5F;color:white;}"));
      actions.push_back(remove);
    }
    actions.push_back(ok);
    showErrors();
    auto* title = new QWidget;
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto* key = new QLabel;
    key->setPixmap(keyIcon(title->palette().color(QPalette::WindowText)));
    titleRow->addWidget(key);
    titleRow->addWidget(new QLabel(translate(QStringLiteral("Set Password"))), 1);
    auto* dialog = new CustomAlertDialog({.title = title,
                                          .content = content,
                                          .actions = actions,
                                          .maxContentWidth = 500,
                                          .onSubmit = submit,
                                          .onCancel = [close] { close(false); },
                                          .dark = dark});
    // Once shown: a hidden field takes no focus.
    QTimer::singleShot(0, password, [pw] {
      if (pw) pw->setFocus(Qt::OtherFocusReason);
    });
    return dialog;
  });
  (void)future;
}

}  // namespace marovane::ui
