#include "common/widgets/login/login_dialog.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_future.h"
#include "common/widgets/login/login_dialog_model.h"
#include "common/widgets/login/login_widget_user_pass.h"
#include "common/widgets/login/widget_op.h"
#include "common/window_context/window_context.h"
#include "base/accessible_role.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::login"); }

// The close icon of the title row: white on red while the pointer is over it.
class CloseIcon : public QPushButton {
 public:
  explicit CloseIcon(const QString& tooltip) {
    setFixedSize(28, 28);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tooltip);
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hovered = underMouse();
    if (hovered) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0xE5, 0x39, 0x35));
      painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    painter.setPen(QPen(hovered ? QColor(Qt::white) : QColor(0x6B, 0x7B, 0x76), 1.8, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = QRectF(rect()).adjusted(9, 9, -9, -9);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
  }
};

// The providers under the form, or why they could not be fetched; made again whenever the
// options, their error or the fetching change.
class ExternalLoginBlock : public QWidget {
 public:
  explicit ExternalLoginBlock(std::shared_ptr<LoginDialogModel> model) : model_(std::move(model)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(model_.get(), &LoginDialogModel::optionsChanged, this, [this] { rebuild(); });
    rebuild();
  }

 private:
  void rebuild() {
    delete content_;
    content_ = new QWidget;
    layout()->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 8, 0, 0);
    const TranslateText& translate = model_->services().translate;
    const std::optional<AccountError>& error = model_->optionsError();
    if (!error) {
      setVisible(!model_->options().empty());
      if (model_->options().empty()) return;
      auto* orLabel = new QLabel(translate(QStringLiteral("or")));
      orLabel->setAlignment(Qt::AlignCenter);
      orLabel->setStyleSheet(QStringLiteral("color:#6B7B76;"));
      column->addWidget(orLabel);
      column->addWidget(new LoginWidgetOP(model_->options(), model_->controller().currentOp(),
                                          OidcSignIn::of(model_->sharedController()), environment(),
                                          [weak = std::weak_ptr<LoginDialogModel>(model_)](const AccountJson& body) {
                                            if (auto m = weak.lock()) m->onExternalSignedIn(body);
                                          },
                                          model_->services().dark));
      return;
    }
    setVisible(true);
    const bool fetching = model_->fetching();
    if (fetching) {
      auto* bar = new QProgressBar;
      bar->setRange(0, 0);
      bar->setTextVisible(false);
      bar->setFixedHeight(3);
      column->addWidget(bar);
    } else if (error->request() == nullptr) {
      auto* tip = new QLabel(translate(QStringLiteral("network_error_tip")));
      tip->setWordWrap(true);
      column->addWidget(tip);
    }
    auto* retry = new QPushButton(translate(QStringLiteral("Retry")));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(QStringLiteral("QPushButton{color:#007459;font-weight:600;border:none;}"
                                        "QPushButton:disabled{color:#9E9E9E;}"));
    retry->setEnabled(!fetching);
    connect(retry, &QPushButton::clicked, this, [weak = std::weak_ptr<LoginDialogModel>(model_)] {
      if (auto m = weak.lock()) bridge::runLogged(m->fetchLoginOptions(), "login options");
    });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    if (!fetching) {
      auto* text = new QLabel(error->toString());
      text->setWordWrap(true);
      text->setTextInteractionFlags(Qt::TextSelectableByMouse);
      text->setStyleSheet(QStringLiteral("color:#D32F2F;"));
      setAccessibleRole(text, QAccessible::AlertMessage);
      text->setAccessibleName(error->toString());
      column->addWidget(text);
    }
  }

  OidcEnvironment environment() const {
    const LoginServices& services = model_->services();
    OidcEnvironment environment;
    environment.translate = services.translate;
    environment.clock = services.clock;
    bridge::MarovaneImpl* bridge = &services.bridge;
    environment.queryAuthResult = [bridge] { return bridge->mainAccountAuthResult(); };
    environment.openUrl = services.openUrl;
    environment.copyToClipboard = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    environment.showToast = services.showToast;
    return environment;
  }

  std::shared_ptr<LoginDialogModel> model_;
  QPointer<QWidget> content_;
};

QWidget* buildLoginView(const std::shared_ptr<LoginDialogModel>& model) {
  const TranslateText& translate = model->services().translate;
  auto* title = new QWidget;
  auto* titleRow = new QHBoxLayout(title);
  titleRow->setContentsMargins(0, 0, 0, 0);
  auto* titleText = new QLabel(translate(QStringLiteral("Login")));
  titleText->setStyleSheet(QStringLiteral("font-size:18px;font-weight:600;"));
  titleRow->addWidget(titleText);
  titleRow->addStretch(1);
  auto* closeIcon = new CloseIcon(translate(QStringLiteral("Close")));
  std::weak_ptr<LoginDialogModel> weak = model;
  QObject::connect(closeIcon, &QPushButton::clicked, closeIcon, [weak] {
    if (auto m = weak.lock()) m->onDialogCancel();
  });
  titleRow->addWidget(closeIcon);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(new LoginWidgetUserPass(model));
  column->addWidget(new ExternalLoginBlock(model));
  column->addStretch(1);

  CustomAlertDialogOptions options;
  options.title = title;
  options.content = content;
  options.maxContentWidth = 440;
  options.dark = model->services().dark;
  options.onSubmit = [weak] {
    if (auto m = weak.lock()) bridge::runLogged(m->onLogin(), "login");
  };
  options.onCancel = [weak] {
    if (auto m = weak.lock()) m->onDialogCancel();
  };
  auto* dialog = new CustomAlertDialog(std::move(options));
  dialog->setMinimumWidth(420);
  return dialog;
}

// The pending result of the window's open login dialog.
struct PendingLoginDialog {
  DialogFuture<bool> result;
};

}  // namespace

QCoro::Task<std::optional<bool>> openLoginDialog(LoginServices services) {
  const std::optional<AccountJson> stored = services.user.getLocalUserInfo();
  QString storedName;
  if (stored) {
    const auto name = stored->find("name");
    if (name != stored->end() && name->is_string()) storedName = QString::fromStdString(name->get<std::string>());
  }
  auto model = std::make_shared<LoginDialogModel>(services, storedName);
  DialogBuilder<bool> builder = [model](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    model->setClose(std::move(close));
    return buildLoginView(model);
  };
  DialogFuture<bool> shown = services.dialogs.show<bool>(std::move(builder));
  bridge::runLogged(model->fetchLoginOptions(), "login options");
  std::optional<bool> result;
  try {
    result = co_await shown;
  } catch (const std::exception& error) {
    logger()->warn("Failed to show the login dialog: {}", error.what());
  }
  co_await model->controller().close();
  if (result) co_await services.user.updateOtherModels();
  co_return result;
}

QCoro::Task<std::optional<bool>> loginDialog(WindowContext& context) {
  if (auto* pending = context.services().find<PendingLoginDialog>()) {
    const DialogFuture<bool> same = pending->result;
    co_return co_await same;
  }
  const std::optional<LoginServices> services = loginServices(context);
  if (!services) {
    logger()->warn("Failed to show the login dialog: the window has no dialogs");
    co_return std::nullopt;
  }
  const DialogFuture<bool> result = context.services().own(std::make_unique<PendingLoginDialog>()).result;
  // The window may go while the dialog is open; its context is touched only while it lives.
  const QPointer<QObject> windowAlive(context.owner());
  const std::optional<bool> answer = co_await openLoginDialog(*services);
  if (windowAlive) context.services().forget<PendingLoginDialog>();
  result.complete(answer);
  co_return answer;
}

}  // namespace marovane::ui
