#include "desktop/pages/desktop_home_page/desktop_home_page.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTransform>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

#include "base/follow_palette.h"
#include "base/installed_font.h"
#include "common/options/remote_input_block.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/translate/translate.h"
#include "common/view_elements/fit_text_label.h"
#include "common/view_elements/line_icons.h"
#include "common/view_elements/logo.h"
#include "common/view_elements/painted_panel.h"
#include "common/view_elements/powered_by.h"
#include "common/view_elements/preset_password_warning.h"
#include "common/view_elements/remote_block.h"
#include "common/widgets/animated_rotation_widget/animated_rotation_widget.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_context.h"
#include "common/window_context/window_teardown.h"
#include "desktop/pages/connection_page/connection_page.h"
#include "desktop/pages/connection_page/online_status_widget.h"
#include "desktop/pages/desktop_home_page/help_cards.h"
#include "desktop/pages/desktop_home_page/home_page_state.h"
#include "desktop/pages/desktop_setting_page/desktop_setting_page.h"
#include "desktop/screen/desktop_tab_page.h"
#include "desktop/widgets/button/fixed_width_button.h"
#include "desktop/widgets/update_progress/update_flow.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "orlena_theme/my_theme.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

// Where the download page and a release's notes are; the build's brand decides them.
const QString kDownloadPage = kProductWebPage + QStringLiteral("/download");
const QString kReleaseNotes = kProductWebPage + QStringLiteral("/releases/");
// A help card sits 5 px inside the pane and keeps 20 px of padding, so the 150 px button fits
// the narrow pane.
constexpr int kCardMargin = 5;
constexpr int kCardPadding = 20;
// The system settings' privacy pane for screen recording.
const QString kScreenCapturePane =
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture");

// The marks of the boards and the settings mark: a line icon that takes the theme's title colour
// while the pointer is over it and another colour otherwise, both read when it is tinted, so that
// it follows a change of theme.
class HoverMark : public QToolButton {
 public:
  HoverMark(LineIcon icon, int size, std::function<QColor()> hovered, std::function<QColor()> resting, QWidget* parent)
      : QToolButton(parent), icon_(icon), size_(size), hovered_(std::move(hovered)), resting_(std::move(resting)) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(size_, size_));
    followPalette(this, QPalette::WindowText, [this](const QColor&) { tint(underMouse()); });
  }

 protected:
  void enterEvent(QEnterEvent* event) override {
    QToolButton::enterEvent(event);
    tint(true);
  }
  void leaveEvent(QEvent* event) override {
    QToolButton::leaveEvent(event);
    tint(false);
  }

 private:
  void tint(bool hovered) { setIcon(lineIcon(icon_, hovered ? hovered_() : resting_(), size_)); }

  LineIcon icon_;
  int size_;
  std::function<QColor()> hovered_;
  std::function<QColor()> resting_;
};

// The title colour of the theme as it is when asked, which a board's marks take under the pointer.
std::function<QColor()> titleColour(WindowContext& context) {
  return [&context] { return context.theme().current().palette.color(QPalette::WindowText); };
}
// A board's marks at rest: the theme's hint colour, quiet and still readable on either look's
// board (a fixed light grey would all but vanish on the light one).
std::function<QColor()> restingMark(WindowContext& context) {
  return [&context] { return context.theme().current().palette.color(QPalette::PlaceholderText); };
}
// The outgoing-only build's settings mark at rest: half-transparent grey.
std::function<QColor()> restingSettings() {
  return [] { return QColor(0x80, 0x80, 0x80, 0x80); };
}
constexpr int kBoardMarkSize = 16;

// The password board's refresh mark: the refresh icon turned by half a turn. Drawn, like the
// edit mark beside it, rather than set as a glyph, which would cost a text style of its own.
QPixmap halfTurnedRefreshMark(const QColor& colour, qreal devicePixelRatio) {
  const QPixmap upright = lineIconPixmap(LineIcon::refresh, colour, kBoardMarkSize, devicePixelRatio);
  QPixmap turned = upright.transformed(QTransform().rotate(180));
  turned.setDevicePixelRatio(upright.devicePixelRatio());
  return turned;
}

// Built before the window lays it out, the pane measures its content against a height it does
// not have yet and asks for its scroll bar; the bar's hiding, once the real height is known, is
// queued by Qt and comes after the first frame, which shows a bar that then vanishes. The bar
// follows its content from the pane's first show, when the pane has its real height.
void showScrollBarFromFirstShow(QScrollArea* scroll) {
  class FirstShow : public QObject {
   public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        static_cast<QScrollArea*>(watched)->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        deleteLater();
      }
      return false;
    }
  };
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->installEventFilter(new FirstShow(scroll));
}

Translator translatorOf(WindowContext& context) {
  return Translator(coreTranslate(context.platformFFI().ffiBind()), context.platformFFI().localeName());
}

QLineEdit* boardText(QWidget* parent, const QString& name) {
  auto* text = new QLineEdit(parent);
  text->setObjectName(name);
  text->setReadOnly(true);
  text->setFrame(false);
  QFont font = installedFamilyFont(QStringLiteral("Figtree"));
  font.setPixelSize(20);
  font.setWeight(QFont::Medium);
  text->setFont(font);
  QPalette colours = text->palette();
  colours.setColor(QPalette::Base, Qt::transparent);
  text->setPalette(colours);
  return text;
}

QWidget* accentBoard(QWidget* content, QWidget* parent) {
  auto* board = new QWidget(parent);
  auto* row = new QHBoxLayout(board);
  row->setContentsMargins(16, 8, 12, 8);
  auto* bar = new PaintedPanel({.fill = QColor(0x00, 0x74, 0x59), .outline = {}, .radius = 0}, board);
  bar->setFixedWidth(2);
  row->addWidget(bar);
  row->addWidget(content, 1);
  return board;
}

}  // namespace

DesktopHomePage::DesktopHomePage(WindowContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("DesktopHomePage"));
  bridge::MarovaneImpl& core = context.platformFFI().ffiBind();
  incomingOnly_ = valueOrLog(core.isIncomingOnly(), false);
  outgoingOnly_ = valueOrLog(core.isOutgoingOnly(), false);
  state_ = std::make_unique<DesktopHomePageState>(context, [this] { updateWindowSize(); });
  state_->handleUpdate = [window = &context](const QString& updateUrl) {
    bridge::runLogged(handleUpdate(*window, updateUrl), "handleUpdate");
  };
  state_->initState();

  auto* rowHolder = new QWidget(this);
  rowHolder->setObjectName(QStringLiteral("homeRow"));
  auto* row = new QHBoxLayout(rowHolder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(buildLeftPane());
  if (!incomingOnly_) {
    auto* divider = new PaintedPanel({.fill = QColor(0, 0, 0, 30), .outline = {}, .radius = 0}, rowHolder);
    divider->setFixedWidth(1);
    row->addWidget(divider);
    connectionPage_ = new ConnectionPage(context, rowHolder);
    row->addWidget(connectionPage_, 1);
  }
  // A peer that controls this machine must not refresh its password, connect out from it or
  // edit its peers: while its mouse moves here the page is dimmed and takes no input, unless
  // remote changes are allowed.
  bridge::MarovaneImpl* windowBridge = &core;
  QPointer<DesktopHomePage> self(this);
  remoteBlock_ = buildRemoteBlock(
      state_->block(), rowHolder, true,
      remoteMouseProbe(core, context.clock(), [windowBridge] { return canBeBlocked(*windowBridge); },
                       [self] { return !self.isNull(); }));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(remoteBlock_);
  connect(state_.get(), &DesktopHomePageState::rebuildRequested, this, [this] { rebuildHelpCards(); });
  connect(state_->serviceStopped().get(), &ObservableFlag::changed, this, [this] { rebuildHelpCards(); });
  // Of the window's state only the update URL decides a card: focus, service status and the
  // connection count change often, and a rebuild would take the focus and a press from a card.
  connect(&context.stateGlobal(), &StateGlobal::changed, this, [this] {
    if (context_.stateGlobal().updateUrl() != cardsUpdateUrl_) rebuildHelpCards();
  });
  connect(&globalModels(context).server, &ServerModel::changed, this, [this] { rebuildPasswordBoard(); });
  // A new language: the card is made again in it.
  onRebuild(this, [this] { rebuildHelpCards(); });
  rebuildPasswordBoard();
  rebuildHelpCards();
}

DesktopHomePage::~DesktopHomePage() { state_->dispose(); }

QWidget* DesktopHomePage::buildLeftPane() {
  const Translator translate = translatorOf(context_);
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("homeLeftPane"));
  scroll->setFixedWidth(incomingOnly_ ? 280 : 200);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  showScrollBarFromFirstShow(scroll);
  content_ = new QWidget(scroll);
  // Texts wrap inside the pane rather than widening it.
  content_->setFixedWidth(scroll->width());
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const TranslateText text = [translate](const QString& key) { return translate(key); };
  if (!outgoingOnly_) column->addWidget(buildPresetPasswordWarning(presetPasswordQueries(core), text));
  if (valueOrLog(core.isCustomClient(), false)) column->addWidget(loadPowered(QStringLiteral("hide-powered-by-me"), text));
  // The brightness's own logo: the light one's dark letters are lost on the dark pane.
  MyTheme& theme = context_.theme();
  auto* logo = new Logo(theme.current().isDark);
  connect(&theme, &MyTheme::themeChanged, logo, [logo, &theme] { logo->setDark(theme.current().isDark); });
  logo->fitWidth(scroll->width());
  column->addWidget(logo);
  column->addWidget(buildTip());
  if (!outgoingOnly_) {
    column->addWidget(buildIDBoard());
    column->addWidget(buildPasswordBoard());
  }
  cardSlot_ = new QVBoxLayout;
  cardSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(cardSlot_);
  column->addStretch(1);
  if (incomingOnly_) {
    auto* divider = new QFrame(content_);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    column->addWidget(new OnlineStatusWidget(context_, [this] {
      if (isVisible()) context_.clock().later(std::chrono::milliseconds(300), [guard = QPointer<QWidget>(this), this] {
        if (guard) updateWindowSize();
      });
    }));
  }
  if (outgoingOnly_) {
    auto* settings = new HoverMark(LineIcon::settings, 22, titleColour(context_), restingSettings(), content_);
    settings->setObjectName(QStringLiteral("homeSettings"));
    WindowContext* context = &context_;
    connect(settings, &QToolButton::clicked, this, [context] {
      const std::vector<SettingsTabKey>& keys = tabKeys(*context);
      if (!keys.empty()) DesktopSettingPage::switch2page(*context, keys.front());
    });
    column->addWidget(settings, 0, Qt::AlignLeft);
  }
  scroll->setWidget(content_);
  leftPane_ = scroll;
  return scroll;
}

QWidget* DesktopHomePage::buildTip() {
  auto* tip = new QWidget(content_);
  auto* column = new QVBoxLayout(tip);
  column->setContentsMargins(20, 12, 16, 8);
  if (!outgoingOnly_) {
    auto* title = new QLabel(tip);
    showTranslated(title, QStringLiteral("Your Desktop"), windowTranslate(context_.platformFFI()));
    QFont font = title->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    column->addWidget(title);
  }
  auto* body = new QLabel(tip);
  showTranslated(body, outgoingOnly_ ? QStringLiteral("outgoing_only_desk_tip") : QStringLiteral("desk_tip"),
                 windowTranslate(context_.platformFFI()));
  body->setWordWrap(true);
  QFont small = body->font();
  small.setPixelSize(12);
  body->setFont(small);
  column->addWidget(body);
  return tip;
}

QWidget* DesktopHomePage::buildIDBoard() {
  const TranslateFunction translate = windowTranslate(context_.platformFFI());
  auto* content = new QWidget(content_);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 0, 0, 0);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(content);
  showTranslated(title, QStringLiteral("ID"), translate);
  header->addWidget(title, 1);
  // The password board's marks' kind and size: the two boards' marks read as one set.
  auto* settings = new HoverMark(LineIcon::moreVert, kBoardMarkSize, titleColour(context_), restingMark(context_), content);
  settings->setObjectName(QStringLiteral("idBoardSettings"));
  showTranslatedToolTip(settings, QStringLiteral("Settings"), translate);
  WindowContext* context = &context_;
  connect(settings, &QToolButton::clicked, this, [context] { DesktopTabPage::onAddSetting(*context); });
  header->addWidget(settings);
  column->addLayout(header);
  idText_ = boardText(content, QStringLiteral("myId"));
  idText_->setText(globalModels(context_).server.serverId().text());
  idText_->installEventFilter(this);
  column->addWidget(idText_);
  return accentBoard(content, content_);
}

QWidget* DesktopHomePage::buildPasswordBoard() {
  const TranslateFunction translate = windowTranslate(context_.platformFFI());
  auto* content = new QWidget(content_);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 0, 0, 0);
  auto* title = new FitTextLabel(content);
  showTranslated(title, QStringLiteral("One-time Password"), translate);
  column->addWidget(title);
  auto* row = new QHBoxLayout;
  passwordText_ = boardText(content, QStringLiteral("oneTimePassword"));
  passwordText_->installEventFilter(this);
  row->addWidget(passwordText_, 1);
  bridge::MarovaneImpl* core = &context_.platformFFI().ffiBind();
  // The mark takes the title colour under the pointer, which can only come once it is made.
  const auto tint = [this, hoveredColour = titleColour(context_), resting = restingMark(context_)](bool hovered) {
    refreshButton_->setPicture(halfTurnedRefreshMark(hovered ? hoveredColour() : resting(), refreshButton_->devicePixelRatioF()));
  };
  auto* refresh = new AnimatedRotationWidget(
      halfTurnedRefreshMark(restingMark(context_)(), content->devicePixelRatioF()),
      [core] { bridge::runLogged(core->mainUpdateTemporaryPassword(), "main_update_temporary_password"); }, tint,
      content);
  refreshButton_ = refresh;
  followPalette(refresh, QPalette::WindowText, [tint, refresh](const QColor&) { tint(refresh->underMouse()); });
  showTranslatedToolTip(refresh, QStringLiteral("Refresh Password"), translate);
  refresh->setObjectName(QStringLiteral("refreshPassword"));
  refresh->setAccessibleName(translate(QStringLiteral("Refresh Password")));
  onRebuild(refresh, [refresh, translate] { refresh->setAccessibleName(translate(QStringLiteral("Refresh Password"))); });
  row->addWidget(refresh);
  if (!valueOrLog(context_.platformFFI().ffiBind().isDisableSettings(), false)) {
    // In the refresh mark's colours, so the two marks of the board read as a pair.
    auto* edit = new HoverMark(LineIcon::edit, kBoardMarkSize, titleColour(context_), restingMark(context_), content);
    edit->setObjectName(QStringLiteral("changePassword"));
    showTranslatedToolTip(edit, QStringLiteral("Change Password"), translate);
    WindowContext* context = &context_;
    connect(edit, &QToolButton::clicked, this,
            [context] { DesktopSettingPage::switch2page(*context, SettingsTabKey::safety); });
    editButton_ = edit;
    row->addWidget(edit);
  }
  column->addLayout(row);
  return accentBoard(content, content_);
}

bool DesktopHomePage::oneTimePassword() const {
  const ServerModel& server = globalModels(context_).server;
  if (server.approveMode() == QLatin1String("click")) return false;
  return server.verificationMethod() != QLatin1String("use-permanent-password");
}

void DesktopHomePage::rebuildPasswordBoard() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  ServerModel& server = globalModels(context_).server;
  if (idText_) idText_->setText(server.serverId().text());
  if (!passwordText_) return;
  passwordText_->setText(server.serverPasswd().text());
  if (refreshButton_) refreshButton_->setVisible(oneTimePassword());
}

bool DesktopHomePage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == idText_) {
      copyToClipboard(idText_->text());
      return true;
    }
    if (watched == passwordText_) {
      if (oneTimePassword()) copyToClipboard(passwordText_->text());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DesktopHomePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown with its window, before the window maps: the window takes the page's size now, so
  // that it comes up at that size and is centred at it, rather than first at its default size.
  if (incomingOnly_) updateWindowSize();
}

void DesktopHomePage::copyToClipboard(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  showToast(window(), translatorOf(context_)(QStringLiteral("Copied")), context_.clock());
}

void DesktopHomePage::rebuildHelpCards() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  if (cardSlot_ == nullptr) return;
  if (helpCard_ != nullptr) {
    // Gone from the pane at once; deleted later, since its own button may be running this.
    cardSlot_->removeWidget(helpCard_);
    helpCard_->hide();
    helpCard_->setParent(nullptr);
    helpCard_->deleteLater();
    helpCard_ = nullptr;
  }
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  const Translator translate = translatorOf(context_);
  cardsUpdateUrl_ = context_.stateGlobal().updateUrl();
  HelpCardFacts facts;
  facts.customClient = valueOrLog(core.isCustomClient(), false);
  facts.outgoingOnly = outgoingOnly_;
  facts.incomingOnly = incomingOnly_;
  facts.updateUrl = context_.stateGlobal().updateUrl();
  facts.updateCardClosed = state_->updateCardClosed;
  facts.uriPrefix = valueOrLog(core.mainUriPrefixSync(), QString());
  facts.coreErrorText = state_->coreErrorText();
  facts.canScreenRecording = valueOrLog(core.mainIsCanScreenRecording(false), true);
  facts.processTrusted = valueOrLog(core.mainIsProcessTrusted(false), true);
  facts.canInputMonitoring = valueOrLog(core.mainIsCanInputMonitoring(false), true);
  facts.serviceStopped = state_->serviceStopped()->value();
  facts.installed = valueOrLog(core.mainIsInstalled(), false);
  facts.installedDaemon = valueOrLog(core.mainIsInstalledDaemon(false), true);

  HelpCard card;
  std::function<void()> action;
  bridge::MarovaneImpl* bridge = &core;
  DesktopHomePageState* state = state_.get();
  PlatformPlugins* plugins = &context_.platformFFI().plugins();
  auto launch = [plugins](const QString& url) { plugins->launchUrl(url); };
  const QString permissionHelp = translate(QStringLiteral("doc_mac_permission"));
  switch (dueHelpCard(facts)) {
    case HelpCardKind::none:
      if (incomingOnly_) updateWindowSize();
      return;
    case HelpCardKind::quit: {
      auto* quit = new QPushButton(translate(QStringLiteral("Quit")), content_);
      quit->setObjectName(QStringLiteral("quit"));
      // The app's own quit: its windows go down in order before the process ends.
      connect(quit, &QPushButton::clicked, this, [this] { bridge::runLogged(context_.platformChannel().terminate(), "terminate"); });
      helpCard_ = quit;
      cardSlot_->addWidget(quit, 0, Qt::AlignRight);
      return;
    }
    case HelpCardKind::update: {
      const QString app = valueOrLog(core.mainGetAppNameSync(), QString());
      const QString version = valueOrLog(core.mainGetNewVersion(), QString());
      const bool installed = facts.installed;
      card = {.title = QStringLiteral("Status"),
              .content = translate(QStringLiteral("new-version-of-{") + app + QStringLiteral("}-tip")) + QStringLiteral(" (") +
                         version + QStringLiteral(")."),
              .button = installed ? QStringLiteral("Update") : QStringLiteral("Download"),
              .closeButton = true,
              .help = installed ? QStringLiteral("Changelog") : QString(),
              .link = installed ? kReleaseNotes + version : QString()};
      if (installed) {
        action = [state, url = facts.updateUrl] {
          if (state->handleUpdate) state->handleUpdate(url);
        };
      } else {
        action = [launch] { launch(kDownloadPage); };
      }
      break;
    }
    case HelpCardKind::coreError:
      card = {.content = facts.coreErrorText};
      break;
    case HelpCardKind::screenRecording:
      card = {.title = QStringLiteral("Permissions"), .content = QStringLiteral("config_screen"),
              .button = QStringLiteral("Configure"), .help = QStringLiteral("Help"), .link = permissionHelp};
      action = [bridge, state, launch] {
        bridge::valueOrLog(bridge->mainIsCanScreenRecording(true), false);
        launch(kScreenCapturePane);
        state->watchScreenRecording = true;
      };
      break;
    case HelpCardKind::accessibility:
      card = {.title = QStringLiteral("Permissions"), .content = QStringLiteral("config_acc"),
              .button = QStringLiteral("Configure"), .help = QStringLiteral("Help"), .link = permissionHelp};
      action = [bridge, state] {
        bridge::valueOrLog(bridge->mainIsProcessTrusted(true), false);
        state->watchAccessibility = true;
      };
      break;
    case HelpCardKind::inputMonitoring:
      card = {.title = QStringLiteral("Permissions"), .content = QStringLiteral("config_input"),
              .button = QStringLiteral("Configure"), .help = QStringLiteral("Help"), .link = permissionHelp};
      action = [bridge, state] {
        bridge::valueOrLog(bridge->mainIsCanInputMonitoring(true), false);
        state->watchInputMonitoring = true;
      };
      break;
    case HelpCardKind::installDaemon:
      card = {.content = QStringLiteral("install_daemon_tip"), .button = QStringLiteral("Install")};
      action = [bridge] { bridge::valueOrLog(bridge->mainIsInstalledDaemon(true), false); };
      break;
  }
  if (!helpCardShown(card, valueOrLog(core.mainGetBuildinOption(QStringLiteral("hide-help-cards")), QString()))) return;

  auto* box = new QFrame(content_);
  box->setObjectName(QStringLiteral("helpCard"));
  box->setStyleSheet(QStringLiteral("#helpCard{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #3A7BD5,stop:1 #007459);"
                                    "border-radius:8px;} QLabel{color:white;}"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  if (card.closeButton) {
    auto* close = new QToolButton(box);
    close->setObjectName(QStringLiteral("closeCard"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("color:white;"));
    connect(close, &QToolButton::clicked, this, [this] {
      state_->updateCardClosed = true;
      rebuildHelpCards();
    });
    column->addWidget(close, 0, Qt::AlignRight);
  }
  if (!card.title.isEmpty()) {
    auto* title = new QLabel(translate(card.title), box);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight:bold;font-size:15px;"));
    column->addWidget(title);
  }
  // The card's text column: the pane less the card's margins and padding.
  const int textWidth = leftPane_->width() - 2 * kCardMargin - 2 * kCardPadding;
  if (!card.content.isEmpty()) {
    auto* body = new QLabel(translate(card.content), box);
    body->setWordWrap(true);
    QFont font = body->font();
    font.setPixelSize(13);
    body->setFont(font);
    body->setFixedWidth(textWidth);
    body->setFixedHeight(body->heightForWidth(textWidth));
    column->addWidget(body);
  }
  if (!card.button.isEmpty()) {
    auto* button = new FixedWidthButton(
        [action, this] {
          if (action) action();
          rebuildHelpCards();
        },
        translate(card.button), box);
    button->setObjectName(QStringLiteral("cardButton"));
    column->addWidget(button, 0, Qt::AlignCenter);
  }
  if (!card.help.isEmpty()) {
    auto* help = new QPushButton(translate(card.help), box);
    help->setFlat(true);
    help->setStyleSheet(QStringLiteral("color:white;text-decoration:underline;font-size:12px;border:none;"));
    connect(help, &QPushButton::clicked, this, [launch, link = card.link] { launch(link); });
    column->addWidget(help, 0, Qt::AlignCenter);
  }
  auto* holder = new QWidget(content_);
  auto* margins = new QVBoxLayout(holder);
  margins->setContentsMargins(kCardMargin, 20, kCardMargin, incomingOnly_ ? 20 : 0);
  margins->addWidget(box);
  helpCard_ = holder;
  cardSlot_->addWidget(holder);
  if (incomingOnly_) {
    context_.clock().later(std::chrono::milliseconds(300), [guard = QPointer<QWidget>(this), this] {
      if (guard) updateWindowSize();
    });
  }
}

void DesktopHomePage::updateWindowSize() {
  if (!incomingOnly_ || content_ == nullptr) return;
  // Another tab keeps the size it gave the window; Home gives the stored size back when it is
  // selected again.
  const auto* tabs = context_.services().find<DesktopTabController>();
  if (tabs != nullptr && !isInHomePage(tabs)) return;
  // The column keeps its fixed width; a text that wraps there makes it taller, never wider.
  const int width = content_->minimumWidth();
  const int height = content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
  const QSize size(width, height);
  if (size.isEmpty()) return;
  QWidget* top = window();
  if (top == this) return;
  IncomingOnlyHomeSize& stored = imcomingOnlyHomeSize(context_);
  if (stored.content == size && top->size() == getIncomingOnlyHomeSize(context_)) return;
  stored.content = size;
  top->setFixedSize(getIncomingOnlyHomeSize(context_));
}

}  // namespace marovane::ui
