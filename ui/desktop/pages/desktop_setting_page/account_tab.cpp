#include "desktop/pages/desktop_setting_page/account_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/view_elements/avatar_widget.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "common/widgets/login/login_dialog.h"
#include "common/widgets/login/logout_confirm_dialog.h"
#include "models/global_models/global_models.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

namespace {

constexpr int kAvatarSize = 44;

// A one-line label that cuts its text with an ellipsis to the width it is given.
class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QString text) : QLabel(text), full_(std::move(text)) {
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(full_);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
  }

 private:
  QString full_;
};

}  // namespace

AccountSettingsTab::AccountSettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent)
    : SettingsTab(std::move(env), QStringLiteral("_Account"), parent) {
  // The user name decides the button and the box; the names and the avatar show in the box.
  UserModel& user = globalModels(this->env().context).user;
  for (ObservableText* shown : {&user.userName, &user.displayName, &user.avatar}) {
    connect(shown, &ObservableText::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

void AccountSettingsTab::build(QVBoxLayout* column) {
  const UserModel& account = globalModels(env().context).user;
  QWidget* button = nullptr;
  WindowContext* window = &env().context;
  if (!account.isLogin()) {
    button = settingsButton(env(), QStringLiteral("Login"), [window] {
      bridge::runLogged(loginDialog(*window), "login dialog");
    });
  } else {
    // Like every button label, translated once more as a whole.
    const QString label =
        env().tr(QStringLiteral("Logout")) + QStringLiteral(" (") + account.accountLabelWithHandle() + QStringLiteral(")");
    button = settingsButton(env(), label, [window] { logOutConfirmDialog(*window); });
  }
  std::vector<QWidget*> rows{button};
  if (account.isLogin()) rows.push_back(userBox());
  column->addWidget(settingsCard(env(), QStringLiteral("Account"), rows));
}

QWidget* AccountSettingsTab::userBox() {
  const UserModel& account = globalModels(env().context).user;
  auto* outer = new QWidget;
  auto* place = new QHBoxLayout(outer);
  place->setContentsMargins(18, 16, 0, 0);
  auto* box = new QFrame(outer);
  box->setObjectName(QStringLiteral("accountUserBox"));
  const auto& theme = env().context.theme().current();
  box->setStyleSheet(QStringLiteral("QFrame#accountUserBox{background:%1;border-radius:10px;}")
                         .arg(theme.palette.color(QPalette::Window).name()));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(12, 12, 12, 12);
  line->setSpacing(0);
  const QString avatarUrl = bridge::valueOrLog(env().bridge.mainResolveAvatarUrl(account.avatar.value()), QString());
  QWidget* avatar = buildAvatarWidget(avatarUrl, kAvatarSize);
  if (avatar != nullptr && avatar->sizeHint().width() > 0) {
    line->addWidget(avatar);
  } else {
    delete avatar;  // an empty stand-in that nothing else owns
  }
  line->addSpacing(12);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  auto* shown = new ElidedLabel(account.displayNameOrUserName());
  shown->setObjectName(QStringLiteral("accountDisplayName"));
  QFont big = shown->font();
  big.setPixelSize(16);
  big.setWeight(QFont::DemiBold);
  shown->setFont(big);
  names->addWidget(shown);
  auto* handle = new ElidedLabel(QStringLiteral("@") + account.userName.value());
  handle->setObjectName(QStringLiteral("accountHandle"));
  handle->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont small = handle->font();
  small.setPixelSize(13);
  handle->setFont(small);
  handle->setStyleSheet(QStringLiteral("color:%1;").arg(theme.palette.color(QPalette::PlaceholderText).name()));
  names->addWidget(handle);
  line->addLayout(names, 1);
  place->addWidget(box, 1);
  return outer;
}

}  // namespace marovane::ui
