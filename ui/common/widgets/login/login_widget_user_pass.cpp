#include "common/widgets/login/login_widget_user_pass.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>
#include <chrono>

#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/login/login_dialog_model.h"
#include "generated_bridge/bridge_result.h"

namespace marovane::ui {

namespace {

constexpr std::chrono::milliseconds kFocusAgain{100};

}  // namespace

LoginWidgetUserPass::LoginWidgetUserPass(std::shared_ptr<LoginDialogModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  const LoginServices& services = model_->services();
  DialogTextFieldOptions name;
  name.title = services.translate(QStringLiteral("Username"));
  name.prefixIcon = field_icons::account(QColor(0x6B, 0x7B, 0x76));
  userName_ = new DialogTextField(std::move(name));
  userName_->lineEdit()->setText(model_->userName());
  password_ = new PasswordWidget(services.translate, services.clock);
  auto* bar = new QProgressBar;
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedHeight(3);
  progress_ = bar;
  std::weak_ptr<LoginDialogModel> weak = model_;
  login_ = dialogButton(QStringLiteral("Login"), services.translate, {.onPressed = [weak] {
                          if (auto m = weak.lock()) bridge::runLogged(m->onLogin(), "login");
                        }});
  login_->setMinimumWidth(120);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(userName_);
  column->addWidget(password_);
  column->addWidget(progress_);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(login_);
  row->addStretch(1);
  column->addLayout(row);

  connect(userName_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { model_->setUserName(text); });
  connect(password_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { model_->setPassword(text); });
  connect(model_.get(), &LoginDialogModel::changed, this, [this] { refresh(); });
  connect(&model_->controller().currentOp(), &ObservableText::changed, this, [this] { refresh(); });
  // The user name takes the keys at once, and again once the dialog has settled on screen.
  userName_->lineEdit()->setFocus(Qt::OtherFocusReason);
  services.clock.later(kFocusAgain, [edit = QPointer<QLineEdit>(userName_->lineEdit())] {
    if (edit) edit->setFocus(Qt::OtherFocusReason);
  });
  refresh();
}

void LoginWidgetUserPass::refresh() {
  userName_->setErrorText(model_->userNameError());
  password_->setErrorText(model_->passwordError());
  progress_->setVisible(model_->inProgress());
  login_->setEnabled(model_->canLogin());
}

}  // namespace marovane::ui
