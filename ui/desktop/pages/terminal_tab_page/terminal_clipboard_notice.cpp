#include "desktop/pages/terminal_tab_page/terminal_clipboard_notice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "common/options/option_helpers.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/terminal_connection_manager/terminal_connection_manager.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "base/guarded_call.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::terminal"); }

const QString kOption = QStringLiteral("allow-terminal-clipboard-write");
constexpr int kBannerWidth = 560;
constexpr int kBannerTop = 44;

}  // namespace

TerminalClipboardNoticeBanner::TerminalClipboardNoticeBanner(TerminalClipboardNoticeCoordinator& coordinator,
                                                             const Translator& translate, bool needsConsent,
                                                             QWidget* parent)
    : QFrame(parent), coordinator_(&coordinator) {
  setObjectName(QStringLiteral("TerminalClipboardNotice"));
  setAccessibleName(translate(QStringLiteral("terminal-clipboard-write-tip")));
  setAutoFillBackground(true);
  setFrameShape(QFrame::StyledPanel);
  setStyleSheet(QStringLiteral("#TerminalClipboardNotice { background: #FFFFFF; border: 1px solid #D0D4DA; "
                               "border-radius: 8px; } QLabel { color: #1E1E1E; }"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 8, 12, 8);
  layout->setSpacing(10);
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(20, 20));
  layout->addWidget(icon);
  auto* tip = new QLabel(translate(QStringLiteral("terminal-clipboard-write-tip")), this);
  tip->setWordWrap(true);
  layout->addWidget(tip, 1);
  // The texts follow the request that opened the notice.
  negative_ = new QPushButton(translate(needsConsent ? QStringLiteral("Decline") : QStringLiteral("Dismiss")), this);
  positive_ =
      new QPushButton(translate(needsConsent ? QStringLiteral("Enable") : QStringLiteral("Copy to clipboard")), this);
  positive_->setDefault(true);
  layout->addWidget(negative_);
  layout->addWidget(positive_);
  connect(negative_, &QPushButton::clicked, this, &TerminalClipboardNoticeBanner::negativeClicked);
  connect(positive_, &QPushButton::clicked, this, &TerminalClipboardNoticeBanner::positiveClicked);
  connect(&coordinator, &TerminalClipboardNoticeCoordinator::changed, this, &TerminalClipboardNoticeBanner::refresh);
  refresh();
}

void TerminalClipboardNoticeBanner::refresh() {
  const bool enabled = coordinator_ && coordinator_->actionsEnabled();
  negative_->setEnabled(enabled);
  positive_->setEnabled(enabled);
}

TerminalClipboardNotices::TerminalClipboardNotices(WindowContext& context, DesktopTabController& tabs, QWidget& host)
    : QObject(&host), context_(context), tabs_(&tabs), host_(&host) {
  host.installEventFilter(this);
}

TerminalClipboardNotices::~TerminalClipboardNotices() {
  coordinator_.clear();
  if (banner_) delete banner_.data();
}

QString TerminalClipboardNotices::optionValue() {
  return bridge::valueOrLog(context_.platformFFI().ffiBind().mainGetLocalOption(kOption), QString());
}

bool TerminalClipboardNotices::canHandleWriteRequest() {
  bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
  const bool settingsDisabled = bridge::valueOrLog(bridge.isDisableSettings(), false);
  const bool configurable = !settingsDisabled && !OptionHelpers(bridge).isOptionFixed(kOption);
  return canHandleTerminalClipboardWriteRequest(configurable, optionValue());
}

bool TerminalClipboardNotices::canWrite(const TerminalClipboardSource& source) {
  if (!canHandleWriteRequest() || !tabs_) return false;
  std::shared_ptr<FFI> ffi = TerminalConnectionManager::of(context_).getExistingConnection(source.peerId);
  if (!ffi || ffi->closed) return false;
  const auto& permissions = ffi->ffiModel().permissions();
  if (auto it = permissions.find(QStringLiteral("clipboard")); it != permissions.end() && !it->second) return false;
  bool tabShown = false;
  for (const TabInfo& tab : tabs_->state().tabs) tabShown = tabShown || tab.key == source.tabKey;
  if (!tabShown) return false;
  return ffi->terminalModels().contains(source.terminalId);
}

void TerminalClipboardNotices::onWriteBlocked(const TerminalClipboardSource& source, const QString& payload) {
  if (!host_) return;
  const std::optional<TerminalClipboardNoticeRequest> request =
      coordinator_.recordBlocked([this](const TerminalClipboardSource& s) { return canWrite(s); }, optionValue(), source,
                                 payload);
  if (request) show(*request);
}

void TerminalClipboardNotices::show(const TerminalClipboardNoticeRequest& request) {
  if (banner_) delete banner_.data();
  bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
  const Translator translate(coreTranslate(bridge), context_.platformFFI().localeName());
  banner_ = new TerminalClipboardNoticeBanner(coordinator_, translate, request.needsConsent, host_);
  connect(banner_, &TerminalClipboardNoticeBanner::positiveClicked, this, &TerminalClipboardNotices::onPositiveAction);
  connect(banner_, &TerminalClipboardNoticeBanner::negativeClicked, this, &TerminalClipboardNotices::onNegativeAction);
  connect(banner_, &QObject::destroyed, this, &TerminalClipboardNotices::onBannerClosed);
  placeBanner();
  banner_->show();
  banner_->raise();
}

void TerminalClipboardNotices::placeBanner() {
  if (!banner_ || !host_) return;
  const int width = std::min(kBannerWidth, std::max(200, host_->width() - 40));
  banner_->setFixedWidth(width);
  banner_->adjustSize();
  banner_->move((host_->width() - width) / 2, kBannerTop);
}

bool TerminalClipboardNotices::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) placeBanner();
  return QObject::eventFilter(watched, event);
}

void TerminalClipboardNotices::close() {
  if (!coordinator_.beginClose()) return;
  if (!banner_) {
    logger()->warn("[TerminalTabPage] Clipboard notice controller is missing");
    coordinator_.clear();
    return;
  }
  // The banner's end runs the closed handler.
  delete banner_.data();
}

void TerminalClipboardNotices::onBannerClosed() {
  banner_ = nullptr;
  coordinator_.clear();
}

void TerminalClipboardNotices::onWriteSucceeded(const TerminalClipboardSource& source) {
  if (coordinator_.currentForSource(source)) close();
}

void TerminalClipboardNotices::onTabRemoved(const QString& tabKey) {
  if (coordinator_.current() && coordinator_.current()->source.tabKey == tabKey) close();
}

void TerminalClipboardNotices::clearAll() {
  coordinator_.clear();
  if (banner_) delete banner_.data();
}

void TerminalClipboardNotices::onPositiveAction() {
  std::optional<TerminalClipboardNoticeRequest> request = coordinator_.claimCurrentAction();
  if (!request) return;
  bridge::runLogged(completeWrite(std::move(*request)), "terminal clipboard write");
}

QCoro::Task<void> TerminalClipboardNotices::completeWrite(TerminalClipboardNoticeRequest request) {
  QPointer<TerminalClipboardNotices> self(this);
  bool written = false;
  try {
    std::function<QCoro::Task<void>()> persist;
    if (request.needsConsent) {
      WindowContext* context = &context_;
      persist = [context]() -> QCoro::Task<void> {
        co_await context->platformFFI().ffiBind().mainSetLocalOption(kOption, QStringLiteral("Y"));
      };
    }
    const TerminalClipboardSource source = request.source;
    written = co_await completeTerminalClipboardWrite([this, source] { return canWrite(source); }, request.payload,
                                                      std::move(persist), terminalClipboard(context_));
  } catch (...) {
    logger()->warn("[TerminalTabPage] Failed to complete terminal clipboard write: {}", exceptionText(std::current_exception()));
    written = false;
  }
  if (!self) co_return;
  coordinator_.releaseAction();
  if (written) close();
}

void TerminalClipboardNotices::onNegativeAction() {
  std::optional<TerminalClipboardNoticeRequest> request = coordinator_.claimCurrentAction();
  if (!request) return;
  if (request->needsConsent) {
    bridge::runLogged(declineWrite(), "terminal clipboard decline");
    return;
  }
  close();
}

QCoro::Task<void> TerminalClipboardNotices::declineWrite() {
  QPointer<TerminalClipboardNotices> self(this);
  try {
    co_await context_.platformFFI().ffiBind().mainSetLocalOption(kOption, QStringLiteral("N"));
  } catch (...) {
    logger()->warn("[TerminalTabPage] Failed to save terminal clipboard permission: {}",
                   exceptionText(std::current_exception()));
    if (self) coordinator_.releaseAction();
    co_return;
  }
  if (!self) co_return;
  coordinator_.releaseAction();
  close();
}

}  // namespace marovane::ui
