#include "desktop/pages/server_page/cm_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/view_elements/app_assets.h"
#include "common/view_elements/avatar_widget.h"
#include "common/widgets/shared_routines.h"
#include "desktop/pages/server_page/cm_env.h"
#include "desktop/pages/server_page/cm_rules.h"
#include "desktop/pages/server_page/elided_label.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/chat_model/chat_model.h"
#include "models/server_model/server_model.h"
#include "utils/event_loop/periodic_timer.h"

namespace marovane::ui {

namespace {

constexpr int kAvatarSize = 56;
constexpr std::chrono::seconds kTick{1};

QLabel* plainLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // The remote side chose these words: shown as they are, never as markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

QWidget* initialAvatar(const QString& name, int size) {
  const QString initial = name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
  auto* label = new QLabel(initial);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedSize(size, size);
  label->setObjectName(QStringLiteral("initialAvatar"));
  label->setStyleSheet(QStringLiteral("#initialAvatar{background:%1;color:white;font-weight:bold;font-size:%2px;"
                                      "border-radius:%3px;}")
                           .arg(str2color(name).name())
                           .arg(size / 2)
                           .arg(size / 5));
  return label;
}

CmHeader::CmHeader(CmEnv& env, int clientId, QWidget* parent) : QWidget(parent), env_(env), clientId_(clientId) {
  setObjectName(QStringLiteral("cmHeader"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 12, 12, 8);
  row->setSpacing(10);
  auto* avatarBox = new QWidget(this);
  avatarBox->setFixedSize(kAvatarSize, kAvatarSize);
  avatarSlot_ = new QVBoxLayout(avatarBox);
  avatarSlot_->setContentsMargins(0, 0, 0, 0);
  row->addWidget(avatarBox, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  name_ = new ElidedLabel(QString(), this);
  name_->setObjectName(QStringLiteral("cmClientName"));
  QFont bold = name_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  name_->setFont(bold);
  peerId_ = plainLabel(this);
  kind_ = plainLabel(this);
  kind_->setWordWrap(true);
  status_ = plainLabel(this);
  time_ = plainLabel(this);
  auto* statusRow = new QHBoxLayout;
  statusRow->setSpacing(6);
  statusRow->addWidget(status_);
  statusRow->addWidget(time_);
  statusRow->addStretch(1);
  column->addWidget(name_);
  column->addWidget(peerId_);
  column->addWidget(kind_);
  column->addLayout(statusRow);
  column->addStretch(1);
  row->addLayout(column, 1);

  sideButton_ = new QToolButton(this);
  sideButton_->setObjectName(QStringLiteral("cmSideButton"));
  sideButton_->setAutoRaise(true);
  sideButton_->setIconSize(QSize(22, 22));
  sideButton_->setFixedSize(34, 34);
  connect(sideButton_, &QToolButton::clicked, this, &CmHeader::onSideButton);
  row->addWidget(sideButton_, 0, Qt::AlignTop);

  timer_ = clockPeriodicTimers(env_.clock())(kTick, [self = QPointer<CmHeader>(this)] {
    if (self) self->tick();
  });
}

CmHeader::~CmHeader() = default;

void CmHeader::refresh(const Client& client) {
  client_ = client;
  if (!avatar_ || avatarText_ != client.avatar || avatarName_ != client.name) {
    delete avatar_.data();
    avatarText_ = client.avatar;
    avatarName_ = client.name;
    AvatarOptions options;
    options.borderRadius = kAvatarSize / 5.0;
    options.fallback = initialAvatar(client.name, kAvatarSize);
    avatar_ = buildAvatarWidget(client.avatar, kAvatarSize, options);
    avatarSlot_->addWidget(avatar_);
  }
  name_->setText(client.name);
  peerId_->setText(QStringLiteral("(") + client.peerId + QStringLiteral(")"));
  const QString kind = cmKindLine(client, [this](const QString& text) { return env_.tr(text); });
  kind_->setText(kind);
  kind_->setVisible(!kind.isEmpty());
  status_->setText(cmStatusLine(client, [this](const QString& text) { return env_.tr(text); }));
  updateTime();

  const bool file = client.type() == ClientType::file;
  const QString picture = file ? QStringLiteral("file_transfer") : QStringLiteral("chat2");
  if (sideButton_->accessibleName() != picture) {
    sideButton_->setIcon(QIcon(svgAsset(QStringLiteral("assets/") + picture + QStringLiteral(".svg"), QSize(22, 22),
                                        kCmAccent)));
    // Named after its picture: the button has no words of its own.
    sideButton_->setAccessibleName(picture);
  }
  const ClientType type = client.type();
  sideButton_->setVisible(client.authorized &&
                          (type == ClientType::remote || type == ClientType::file || type == ClientType::camera));
  if (!permissionsOffered_ && isActiveDesktop() &&
      bridge::valueOrLog(env_.bridge().isIncomingOnly(), false)) {
    permissionsOffered_ = true;
    QPointer<CmHeader> self(this);
    env_.clock().later(std::chrono::milliseconds(0), [self] {
      if (self && self->isVisible()) self->offerPermissions();
    });
  }
}

bool CmHeader::isActiveDesktop() const {
  return client_.authorized && !client_.disconnected && client_.type() == ClientType::remote;
}

void CmHeader::offerPermissions() {
  if (!env_.permissionsPrompt) return;
  QPointer<CmHeader> self(this);
  bridge::runLogged(env_.permissionsPrompt(env_.context(),
                                           [self] { return self && self->isVisible() && self->isActiveDesktop(); }),
                    "showOrlenaConnectionPermissions");
}

void CmHeader::tick() {
  if (!client_.authorized || client_.disconnected) return;
  ++elapsed_;
  updateTime();
}

void CmHeader::updateTime() {
  time_->setVisible(client_.authorized);
  time_->setText(formatDurationToTime(std::chrono::seconds(elapsed_)));
}

void CmHeader::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // The client of the page first shown becomes the current one.
  QPointer<CmHeader> self(this);
  env_.clock().later(std::chrono::milliseconds(0), [self] {
    if (!self) return;
    DesktopTabController& tabs = self->env_.server().tabController();
    if (tabs.onSelected) tabs.onSelected(QString::number(self->clientId_));
  });
}

void CmHeader::onSideButton() {
  const bool file = client_.type() == ClientType::file;
  const MessageKey key{client_.peerId, client_.id};
  CmEnv* env = &env_;
  env_.guarded(client_.id, [env, file, key] {
    ChatModel* chat = env->chat();
    if (!chat) return;
    if (file) {
      bridge::runLogged(chat->toggleCMFilePage(), "toggleCMFilePage");
    } else {
      bridge::runLogged(chat->toggleCMChatPage(key), "toggleCMChatPage");
    }
  });
}

}  // namespace marovane::ui
