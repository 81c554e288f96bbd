#include "common/widgets/login/widget_op.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "base/accessible_role.h"
#include "generated_bridge/bridge_result.h"
#include "common/widgets/login/button_op.h"
#include "common/widgets/login/oidc_auth_status.h"
#include "common/widgets/login/widget_op_state.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

constexpr int kButtonHeight = 36;
constexpr int kColourAlpha = 127;

}  // namespace

WidgetOP::WidgetOP(ConfigOP option, ObservableText& currentOperation, OidcSignIn signIn, OidcEnvironment environment,
                   std::function<void(const AccountJson&)> onSignedIn, bool dark, QWidget* parent)
    : QWidget(parent),
      option_(std::move(option)),
      currentOperation_(currentOperation),
      translate_(environment.translate),
      statusArea_(new QWidget),
      status_(new OidcAuthStatus(dark)),
      failureBox_(new QFrame),
      failure_(new QLabel) {
  ObservableFlag* cancelling = signIn.cancelling;
  const std::function<bool()> canStart = signIn.canStart;
  state_ = new WidgetOpState(option_.name, currentOperation, std::move(signIn), std::move(environment),
                             std::move(onSignedIn), this);
  button_ = new ButtonOP(
      option_.name, currentOperation, option_.icon, str2color(option_.name, kColourAlpha), kButtonHeight,
      [state = state_] { bridge::runLogged(state->press(), "account authentication"); }, canStart, translate_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(2);
  column->addWidget(button_);

  auto* area = new QVBoxLayout(statusArea_);
  area->setContentsMargins(0, 0, 0, 0);
  area->addWidget(status_);
  failureBox_->setObjectName(QStringLiteral("oidcFailure"));
  failureBox_->setStyleSheet(QStringLiteral("#oidcFailure{background:#FDECEA;border-radius:6px;}"));
  auto* failureRow = new QHBoxLayout(failureBox_);
  failureRow->setContentsMargins(8, 6, 8, 6);
  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16));
  failureRow->addWidget(icon, 0, Qt::AlignTop);
  failure_->setWordWrap(true);
  failure_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  failure_->setStyleSheet(QStringLiteral("color:#D32F2F;font-size:13px;"));
  setAccessibleRole(failure_, QAccessible::AlertMessage);
  failureRow->addWidget(failure_, 1);
  area->addWidget(failureBox_);
  column->addWidget(statusArea_);

  if (cancelling != nullptr) connect(cancelling, &ObservableFlag::changed, button_, [button = button_] { button->refreshEnabled(); });
  connect(&currentOperation_, &ObservableText::changed, this, [this] { rebuild(); });
  connect(state_, &WidgetOpState::changed, this, [this] { rebuild(); });
  rebuild();
}

QString WidgetOP::shownFailure() const { return failureBox_->isVisibleTo(this) ? failure_->text() : QString(); }

void WidgetOP::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  const QString& current = currentOperation_.value();
  if (!current.isEmpty() && current != option_.name) state_->forgetFailure();
  const QString& failure = state_->failureText();
  statusArea_->setVisible(!failure.isEmpty() || current == option_.name);
  const bool running = !state_->stateText().isEmpty() && failure.isEmpty();
  status_->setVisible(running);
  if (running) {
    const QString& url = state_->authUrl();
    status_->setStatus(translate_(state_->stateText()),
                       translate_(QStringLiteral("Browser didn't open? Use the url below to sign in.")), url,
                       translate_(QStringLiteral("Copy to clipboard")),
                       url.isEmpty() ? std::function<void()>() : state_->copyAction(state_->authAttempt(), url));
  }
  failureBox_->setVisible(!failure.isEmpty());
  const QString shown = translate_(failure);
  failure_->setText(shown);
  failure_->setAccessibleName(shown);
}

LoginWidgetOP::LoginWidgetOP(const std::vector<ConfigOP>& options, ObservableText& currentOperation, OidcSignIn signIn,
                             OidcEnvironment environment, std::function<void(const AccountJson&)> onSignedIn, bool dark,
                             QWidget* parent)
    : QWidget(parent) {
  // A long list scrolls with the rest of the dialog's content.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (i > 0) {
      auto* divider = new QFrame;
      divider->setFrameShape(QFrame::HLine);
      divider->setStyleSheet(QStringLiteral("color:#E3E8E6;"));
      column->addWidget(divider);
    }
    auto* provider = new WidgetOP(options[i], currentOperation, signIn, environment, onSignedIn, dark);
    providers_.push_back(provider);
    column->addWidget(provider);
  }
}

}  // namespace marovane::ui
