#include "desktop/pages/connection_page/online_status_widget.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <nlohmann/json.hpp>

#include "common/options/option_helpers.h"
#include "common/options/service_control.h"
#include "common/options/small_helpers.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/translate/translate.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_home_page/home_page_state.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::connection_page"); }

// The status line's text size, which its links and their comma share.
constexpr int kTextPx = 14;
// The start-service link keeps this much room after the status text.
constexpr int kLinkGap = 14;

QFont lineFont(QFont font) {
  font.setPixelSize(kTextPx);
  return font;
}

// A button that is only its underlined text, without the style's bevel or padding, in the
// status text's size; its margins are room before and after its words.
class TextLink : public QPushButton {
 public:
  TextLink(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = lineFont(font());
    underlined.setUnderline(true);
    setFont(underlined);
  }
  QSize sizeHint() const override {
    const QMargins margins = contentsMargins();
    return fontMetrics().size(Qt::TextSingleLine, text()).grownBy(margins);
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, text());
  }
};

QPushButton* link(const QString& text, QWidget* parent) { return new TextLink(text, parent); }

// The 8 × 8 status dot with slightly rounded corners.
class StatusDot : public QWidget {
 public:
  explicit StatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }
  void setColor(const QColor& color) {
    color_ = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect().adjusted(1, 0, -1, 0), color_);
    painter.fillRect(rect().adjusted(0, 1, 0, -1), color_);
  }

 private:
  QColor color_;
};

}  // namespace

OnlineStatusWidget::OnlineStatusWidget(WindowContext& context, std::function<void()> onStatusShown, OpenUrl openUrl,
                                       QWidget* parent)
    : QWidget(parent), context_(context), onStatusShown_(std::move(onStatusShown)), openUrl_(std::move(openUrl)) {
  setObjectName(QStringLiteral("OnlineStatusWidget"));
  bridge::MarovaneImpl& core = context.platformFFI().ffiBind();
  incomingOnly_ = bridge::valueOrLog(core.isIncomingOnly(), false);
  serviceStopped_ = context.registry().find<ObservableFlag>(QLatin1String(DesktopHomePageState::kStopServiceTag));
  if (!serviceStopped_) {
    // The home page registers the flag before it builds this line; without it the service shows
    // as running.
    logger()->error("OnlineStatusWidget: no \"stop-service\" registration, the service shows as running");
    serviceStopped_ = std::make_shared<ObservableFlag>(false);
  }
  const TranslateFunction translate = windowTranslate(context.platformFFI());

  dot_ = new StatusDot(this);
  dot_->setObjectName(QStringLiteral("statusDot"));
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("statusText"));
  text_->setFont(lineFont(text_->font()));
  startService_ = link(QString(), this);
  showTranslated(startService_, QStringLiteral("Start service"), translate);
  startService_->setObjectName(QStringLiteral("startService"));
  connect(startService_, &QPushButton::clicked, this, [this] {
    bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
    auto options = std::make_shared<OptionHelpers>(bridge);
    bridge::runLogged([](bridge::MarovaneImpl& b, std::shared_ptr<OptionHelpers> o) -> QCoro::Task<void> {
      co_await start_service(b, *o, {}, true);
    }(bridge, options), "start_service");
  });
  auto* setup = new QWidget(this);
  auto* setupRow = new QHBoxLayout(setup);
  setupRow->setContentsMargins(0, 0, 0, 0);
  setupRow->setSpacing(0);
  // The hint goes on the status text's sentence: its comma follows the text directly.
  auto* comma = new QLabel(QStringLiteral(", "), setup);
  comma->setObjectName(QStringLiteral("setupServerComma"));
  comma->setFont(lineFont(comma->font()));
  setupRow->addWidget(comma);
  auto* setupLink = link(QString(), setup);
  showTranslated(setupLink, QStringLiteral("setup_server_tip"), translate);
  setupLink->setObjectName(QStringLiteral("setupServer"));
  connect(setupLink, &QPushButton::clicked, this, [this] { onUsePublicServerGuide(); });
  setupRow->addWidget(setupLink);
  setupServer_ = setup;

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(dot_, 0, Qt::AlignVCenter);
  row->addWidget(text_, incomingOnly_ ? 1 : 0);
  if (incomingOnly_) {
    text_->setFixedWidth(226);
    text_->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 8, 0);
    column->addLayout(row);
    auto* below = new QHBoxLayout;
    below->setContentsMargins(16, 0, 0, 0);
    below->addWidget(startService_);
    below->addStretch(1);
    column->addLayout(below);
    setupServer_->hide();
  } else {
    setFixedHeight(kHeight);
    startService_->setContentsMargins(kLinkGap, 0, 0, 0);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(0);
    line->addLayout(row);
    line->addWidget(startService_);
    line->addWidget(setupServer_);
    line->addStretch(1);
  }
  connect(serviceStopped_.get(), &ObservableFlag::changed, this, [this] { rebuild(); });
  StateGlobal& state = context.stateGlobal();
  connect(&state, &StateGlobal::changed, this, [this] { rebuild(); });
  onRebuild(this, [this] { rebuild(); });
  rebuild();

  std::weak_ptr<int> alive = alive_;
  statusTimer_ = periodic_immediate(context.clock(), clockPeriodicTimers(context.clock()), kPollInterval,
                                    [this, alive]() -> QCoro::Task<void> {
                                      if (alive.lock()) bridge::runLogged(updateStatus(), "online status");
                                      co_return;
                                    });
}

OnlineStatusWidget::~OnlineStatusWidget() = default;

QCoro::Task<void> OnlineStatusWidget::updateStatus() {
  co_await flight_.run([this] { return updateRound(); });
}

QCoro::Task<void> OnlineStatusWidget::updateRound() {
  std::weak_ptr<int> alive = alive_;
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  QCoro::Task<QString> read = core.mainGetConnectStatus();
  const QString text = co_await std::move(read);
  if (!alive.lock()) co_return;
  const nlohmann::json status = nlohmann::json::parse(text.toStdString(), nullptr, false);
  if (!status.is_object() || !status.contains("status_num") || !status["status_num"].is_number_integer()) {
    logger()->warn("connect status without \"status_num\"");
    co_return;
  }
  const int statusNum = status["status_num"].get<int>();
  StateGlobal& state = context_.stateGlobal();
  state.setSvcStatus(statusNum == 0 ? SvcStatus::connecting : statusNum == 1 ? SvcStatus::ready : SvcStatus::notReady);
  QCoro::Task<bool> publicServer = core.mainIsUsingPublicServer();
  const bool usingPublic = co_await std::move(publicServer);
  if (!alive.lock()) co_return;
  if (usingPublic != usingPublicServer_) {
    usingPublicServer_ = usingPublic;
    rebuild();
  }
  if (status.contains("video_conn_count") && status["video_conn_count"].is_number_integer()) {
    context_.stateGlobal().setVideoConnCount(status["video_conn_count"].get<int>());
  }
}

QColor OnlineStatusWidget::dotColor() const {
  const SvcStatus status = context_.stateGlobal().svcStatus();
  if (serviceStopped_->value() || status == SvcStatus::connecting) return kStoppedOrConnecting;
  return status == SvcStatus::ready ? kReady : kNotReady;
}

QString OnlineStatusWidget::statusText() const {
  if (serviceStopped_->value()) return QStringLiteral("Service is not running");
  switch (context_.stateGlobal().svcStatus()) {
    case SvcStatus::connecting:
      return QStringLiteral("connecting_status");
    case SvcStatus::notReady:
      return QStringLiteral("not_ready_status");
    case SvcStatus::ready:
      return QStringLiteral("Ready");
  }
  return QStringLiteral("not_ready_status");
}

bool OnlineStatusWidget::startServiceShown() const { return serviceStopped_->value(); }

bool OnlineStatusWidget::setupServerShown() const {
  return !incomingOnly_ && !serviceStopped_->value() && context_.stateGlobal().svcStatus() == SvcStatus::ready &&
         usingPublicServer_;
}

void OnlineStatusWidget::onUsePublicServerGuide() {
  if (openUrl_) openUrl_(kProductWebPage + QStringLiteral("/pricing"));
}

void OnlineStatusWidget::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  const Translator translate(coreTranslate(core), context_.platformFFI().localeName());
  static_cast<StatusDot*>(dot_)->setColor(dotColor());
  if (onStatusShown_) onStatusShown_();
  text_->setText(translate(statusText()));
  startService_->setVisible(startServiceShown());
  setupServer_->setVisible(setupServerShown());
}

}  // namespace marovane::ui
