#include "desktop/pages/terminal_page/terminal_page.h"

#include <QAbstractItemModel>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "common/translate/translate.h"
#include "common/widgets/close_connection.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/terminal_connection_manager/terminal_connection_manager.h"
#include "desktop/pages/terminal_page/terminal_copy_handler.h"
#include "desktop/pages/terminal_page/terminal_mouse_interaction.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"
#include "models/session_model/ffi.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "models/terminal_model/terminal_model.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::terminal"); }

constexpr double kFontSize = 13;
constexpr double kLineHeight = 1.2;
constexpr double kBackgroundOpacity = 0.7;
constexpr double kSidePadding = 5;
constexpr double kDefaultVerticalPadding = 2;

QFont terminalFont() {
  QFont font;
  font.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Monaco"),
                    QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                    QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans Mono CJK TC"),
                    QStringLiteral("Noto Sans Mono CJK KR"), QStringLiteral("Noto Sans Mono CJK JP"),
                    QStringLiteral("Noto Sans Mono CJK HK"), QStringLiteral("Noto Color Emoji"),
                    QStringLiteral("Noto Sans Symbols"), QStringLiteral("monospace"), QStringLiteral("sans-serif")});
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(int(kFontSize));
  return font;
}

}  // namespace

QMarginsF calculateTerminalPadding(double height, std::optional<double> cellHeight) {
  const QMarginsF fallback(kSidePadding, kDefaultVerticalPadding, kSidePadding, kDefaultVerticalPadding);
  if (!std::isfinite(height) || height <= 0 || !cellHeight || !std::isfinite(*cellHeight) || *cellHeight <= 0) {
    return fallback;
  }
  const double rows = std::floor(height / *cellHeight);
  const double remainder = height - rows * *cellHeight;
  if (rows <= 0 || !std::isfinite(remainder) || remainder < 0) return fallback;
  return QMarginsF(kSidePadding, remainder / 2, kSidePadding, remainder / 2);
}

TerminalPage::TerminalPage(WindowContext& context, DesktopTabController& tabs, TerminalPageArgs args, QWidget* parent)
    : QWidget(parent), context_(context), tabs_(&tabs), args_(std::move(args)), teardown_(context.teardown(), *this) {
  setObjectName(QStringLiteral("TerminalPage"));
  teardown_.add(TeardownPhase::sessions, [this] {
    // The view goes before the terminal it shows.
    delete interaction_;
    interaction_ = nullptr;
    ffi_->unregisterTerminalModel(args_.terminalId);
    model_->dispose();
    TerminalConnectionManager::of(context_).releaseConnection(args_.id);
  });
  setAutoFillBackground(true);
  // Every change of the tabs may select this one.
  QAbstractItemModel* model = tabs.model();
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(model, signal, this, [this] { requestFocus(); });
  }
  connect(model, &QAbstractItemModel::dataChanged, this, [this] { requestFocus(); });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { requestFocus(); });

  TerminalConnectionArgs connection{args_.id, args_.password, args_.isSharedPassword, args_.forceRelay, args_.connToken,
                                    args_.loginMethod};
  ffi_ = TerminalConnectionManager::of(context_).getConnection(connection);
  model_ = std::make_shared<TerminalModel>(ffi_, args_.terminalId);
  model_->onClipboardWriteRequest = args_.onClipboardWriteRequest;
  model_->onClipboardWriteSucceeded = args_.onClipboardWriteSucceeded;
  logger()->info("[TerminalPage] Terminal model created for terminal {}", args_.terminalId);
  model_->onViewResized = [this](int cols, int rows, int cellWidth, int cellHeight) {
    onViewResized(cols, rows, cellWidth, cellHeight);
  };
  ffi_->registerTerminalModel(args_.terminalId, model_);
  model_->onClosed = [this, tabs = tabs_] {
    if (tabs) tabs->closeBy(args_.tabKey);
  };

  TerminalClipboard& clipboard = terminalClipboard(context_);
  TerminalMouseInteraction::Params params;
  params.terminal = &model_->terminal();
  params.controller = &model_->terminalController();
  params.clock = context_.clock();
  params.view.font = terminalFont();
  params.view.lineHeight = kLineHeight;
  params.view.backgroundOpacity = kBackgroundOpacity;
  params.view.padding = calculateTerminalPadding(height(), cellHeight_);
  params.view.clipboard = &clipboard;
  params.view.keyHandler = terminalCopyHandler(model_->terminal(), model_->terminalController(), clipboard);
  params.view.onSecondaryTapDown = [this](QPointF) { onSecondaryTapDown(); };
  interaction_ = new TerminalMouseInteraction(std::move(params), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(interaction_);

  QTimer::singleShot(0, this, [this] { afterFirstFrame(); });
}

TerminalPage::~TerminalPage() { teardown_.run(); }

void TerminalPage::afterFirstFrame() {
  if (tabs_ && tabs_->onSelected) tabs_->onSelected(args_.id);
  TerminalConnectionManager& connections = TerminalConnectionManager::of(context_);
  if (connections.hasConnection(args_.id) && connections.getTerminalCount(args_.id) > 1) {
    bridge::runLogged(model_->openTerminal(), "open terminal");
    return;
  }
  // The session opens the terminal when the peer answers, and dismisses this dialog then; a peer
  // that answered already needs no dialog.
  if (ffi_->closed || ffi_->ffiModel().pi().isSet()) return;
  OverlayDialogManager& dialogs = ffi_->dialogManager();
  dialogs.setOverlayState(this);
  const QString tag =
      dialogs.showLoading(dialogs.services().translate(QStringLiteral("Connecting...")), closeConnectionAction(context_));
  // The peer's answer may come while the dialog is being put up: the open terminal ends it too.
  connect(model_.get(), &TerminalModel::changed, this, [this, tag] {
    if (model_->isOpened()) ffi_->dialogManager().dismissByTag(tag);
  });
}

void TerminalPage::onViewResized(int cols, int rows, int, int cellHeight) {
  cellHeight_ = cellHeight;
  if (interaction_ != nullptr && interaction_->view()->focusPolicy() == Qt::NoFocus && cols > 0 && rows > 0) {
    interaction_->view()->setFocusPolicy(Qt::StrongFocus);
    requestFocus();
  }
  // The padding follows the new cell height.
  QTimer::singleShot(0, this, [this] { applyPadding(); });
}

void TerminalPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyPadding();
}

void TerminalPage::applyPadding() {
  if (interaction_ != nullptr) interaction_->view()->setPadding(calculateTerminalPadding(height(), cellHeight_));
}

bool TerminalPage::isSelectedTab() const {
  if (!tabs_) return false;
  const DesktopTabState& state = tabs_->state();
  return state.selected >= 0 && state.selected < state.tabs.size() && state.tabs[state.selected].key == args_.tabKey;
}

void TerminalPage::requestFocus() {
  if (interaction_ == nullptr || interaction_->view()->focusPolicy() == Qt::NoFocus) return;
  QTimer::singleShot(0, this, [this] {
    TerminalView* view = interaction_ != nullptr ? interaction_->view() : nullptr;
    if (view == nullptr || view->focusPolicy() == Qt::NoFocus || view->hasFocus() || !isSelectedTab()) return;
    view->setFocus(Qt::OtherFocusReason);
  });
}

void TerminalPage::onSecondaryTapDown() {
  TerminalController& controller = model_->terminalController();
  MarovaneTerminal& terminal = model_->terminal();
  TerminalClipboard& clipboard = terminalClipboard(context_);
  if (const auto range = controller.selection()) {
    const QString text = terminal.textBetween(range->begin, range->end);
    controller.clearSelection();
    clipboard.setText(text);
    return;
  }
  const QString text = clipboard.text();
  if (!text.isEmpty()) terminal.paste(text);
}

std::shared_ptr<SessionDialogHost> TerminalPage::sessionDialogHost() const { return ffi_; }

}  // namespace marovane::ui
