#include "desktop/pages/connection_page/connection_page.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/installed_font.h"
#include "common/formatter/id_formatter.h"
#include "common/formatter/id_text_input_formatter.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/translate/translate.h"
#include "common/url_links/connect_request.h"
#include "common/view_elements/fit_text_label.h"
#include "common/view_elements/line_icons.h"
#include "common/view_elements/painted_panel.h"
#include "common/widgets/autocomplete/all_peers_loader.h"
#include "common/widgets/autocomplete/autocomplete_peer_tile.h"
#include "common/widgets/autocomplete/autocomplete_peers.h"
#include "common/widgets/peer_card/peer_card_kinds.h"
#include "common/widgets/peer_tab_page/peer_tab_bar_controls.h"
#include "common/widgets/peer_tab_page/peer_tab_page.h"
#include "common/widgets/peers_view/peer_tab_views.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/connection_page/connection_page_state.h"
#include "desktop/pages/connection_page/online_status_widget.h"
#include "desktop/widgets/menu/item_menu.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "models/peer_model/account_peer_sources.h"
#include "models/peer_model/peers.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

constexpr int kCardWidth = 360;
constexpr int kPanelWidth = 319;
constexpr int kPanelMaxHeight = 200;
constexpr int kHelpIconSize = 16;

const QColor kOutline(0, 0, 0, 30);

QWidget* divider(QWidget* parent) {
  auto* line = new PaintedPanel({.fill = kOutline, .outline = {}, .radius = 0}, parent);
  line->setFixedHeight(1);
  return line;
}

}  // namespace

int suggestionPanelHeight(int count) {
  const int height = count == 1 ? 52 : count == 3 ? 146 : count == 4 ? 193 : count * 50;
  return std::clamp(height, 0, kPanelMaxHeight);
}

ConnectionPage::ConnectionPage(WindowContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("ConnectionPage"));
  bridge::MarovaneImpl& core = context.platformFFI().ffiBind();
  const TranslateFunction translate = windowTranslate(context.platformFFI());
  std::shared_ptr<FFI> global = globalFFI(context);
  state_ = std::make_unique<ConnectionPageState>(context, global->recentPeersModel(), global->lanPeersModel(),
                                                 [this] { rebuild(); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* card = new PaintedPanel({.fill = {}, .outline = kOutline, .radius = 13}, this);
  card->setObjectName(QStringLiteral("connectionCard"));
  card->setFixedWidth(kCardWidth);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(22, 18, 22, 18);
  auto* titleRow = new QHBoxLayout;
  auto* title = new FitTextLabel(card);
  showTranslated(title, QStringLiteral("Control Remote Desktop"), translate);
  QFont titleFont = title->font();
  titleFont.setPixelSize(20);
  titleFont.setWeight(QFont::DemiBold);
  title->setFont(titleFont);
  titleRow->addWidget(title, 1);
  auto* help = new QLabel(card);
  // Our own help mark, drawn at the one size shown: the style's question icon would decode and
  // cache every size it has for the window's life. In the hint colour of the window it shows in.
  followLineIcon(help, LineIcon::help, kHelpIconSize, QPalette::PlaceholderText);
  help->setObjectName(QStringLiteral("idInputTip"));
  showTranslatedToolTip(help, QStringLiteral("id_input_tip"), translate);
  titleRow->addWidget(help);
  cardLayout->addLayout(titleRow);

  idField_ = new QLineEdit(card);
  idField_->setObjectName(QStringLiteral("remoteIdField"));
  idField_->setAccessibleName(QStringLiteral("Remote ID"));
  QFont fieldFont = installedFamilyFont(QStringLiteral("WorkSans"));
  fieldFont.setPixelSize(22);
  idField_->setFont(fieldFont);
  idField_->setValidator(new IDTextInputValidator(idField_));
  showIdHint(idField_->hasFocus());
  onRebuild(idField_, [this] { showIdHint(idField_->hasFocus()); });
  idField_->installEventFilter(this);
  connect(idField_, &QLineEdit::textEdited, this, &ConnectionPage::onTextEdited);
  connect(idField_, &QLineEdit::returnPressed, this, [this] { onConnect({}); });
  cardLayout->addWidget(idField_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* connectButton = new QPushButton(card);
  showTranslated(connectButton, QStringLiteral("Connect"), translate);
  connectButton->setObjectName(QStringLiteral("connectButton"));
  connect(connectButton, &QPushButton::clicked, this, [this] { onConnect({}); });
  buttons->addWidget(connectButton);
  optionsButton_ = new QToolButton(card);
  optionsButton_->setObjectName(QStringLiteral("connectOptions"));
  optionsButton_->setAccessibleName(QStringLiteral("More"));
  optionsButton_->setArrowType(Qt::DownArrow);
  optionsButton_->setFixedSize(28, 28);
  optionsButton_->installEventFilter(this);
  connect(optionsButton_, &QToolButton::pressed, this, [this] {
    // Where the pointer went down on the button; a press from the keyboard opens below it.
    const QPoint at = optionsPress_.value_or(optionsButton_->rect().bottomLeft());
    optionsPress_.reset();
    openOptionsMenu(optionsButton_->mapTo(this, at));
  });
  buttons->addWidget(optionsButton_);
  cardLayout->addLayout(buttons);

  auto* cardRow = new QHBoxLayout;
  cardRow->setContentsMargins(22, 22, 22, 22);
  cardRow->addWidget(card);
  cardRow->addStretch(1);
  column->addLayout(cardRow);
  column->addWidget(divider(this));
  // The peer tabs' pane: their bar and the current tab's cards.
  auto* peerTabs = new QWidget(this);
  peerTabs->setObjectName(QStringLiteral("peerTabsPane"));
  auto* peerTabsLayout = new QVBoxLayout(peerTabs);
  peerTabsLayout->setContentsMargins(22, 12, 10, 0);
  GlobalModels& models = globalModels(context);
  PeerTabPageSetup tabs{{global->recentPeersModel(), global->favoritePeersModel(), global->lanPeersModel(),
                         models.ab.peersModel(), models.group.peersModel()},
                        popupMenuShower(context.clock()),
                        systemOpenUrl(),
                        {},
                        peerTabPageSlots(context, popupMenuShower(context.clock()))};
  tabs.openCardMenu = [this](PeerTabIndex tab, const Peer& peer, QPoint at) {
    showPeerCardMenu(context_, popupMenuShower(context_.clock()), peerTabPage_->views(), tab, peer, at);
  };
  peerTabPage_ = new PeerTabPage(context, std::move(tabs), peerTabs);
  peerTabsLayout->addWidget(peerTabPage_);
  column->addWidget(peerTabs, 1);
  if (!bridge::valueOrLog(core.isOutgoingOnly(), false)) {
    column->addWidget(divider(this));
    column->addWidget(new OnlineStatusWidget(context, {}, systemOpenUrl(), this));
  }

  panel_ = new PaintedPanel({.fill = QColor(Qt::white), .outline = QColor(0, 0, 0, 40), .radius = 5}, this);
  panel_->setObjectName(QStringLiteral("suggestions"));
  auto* panelLayout = new QVBoxLayout(panel_);
  // The list stays inside the outline.
  panelLayout->setContentsMargins(1, 1, 1, 1);
  panelList_ = new QScrollArea(panel_);
  panelList_->setWidgetResizable(true);
  panelList_->setFrameShape(QFrame::NoFrame);
  panelLayout->addWidget(panelList_);
  panel_->hide();

  connect(&state_->idController(), &TextEditingController::changed, this, [this] {
    if (idField_->text() != state_->idController().text()) idField_->setText(state_->idController().text());
  });
  connect(&state_->autocompleteFieldController(), &TextEditingController::changed, this, [this] {
    TextEditingController& field = state_->autocompleteFieldController();
    if (idField_->text() != field.text()) idField_->setText(field.text());
    if (field.hasSelection()) idField_->setSelection(field.selectionBase(), field.selectionExtent() - field.selectionBase());
  });
  state_->initState();
}

ConnectionPage::~ConnectionPage() { state_->dispose(); }

bool ConnectionPage::suggestionsVisible() const { return panel_->isVisible(); }

PeerTabViews* ConnectionPage::peerTabViews() const { return peerTabPage_->views(); }

bool ConnectionPage::eventFilter(QObject* watched, QEvent* event) {
  // Only the press that opens the menu places it; a keyboard press opens it below the button.
  if (watched == optionsButton_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    optionsPress_ = static_cast<QMouseEvent*>(event)->position().toPoint();
  }
  if (watched == idField_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const bool focused = event->type() == QEvent::FocusIn;
    showIdHint(focused);
    state_->autocompleteFieldController().setText(idField_->text());
    state_->onFocusChanged(focused);
    if (focused) {
      idField_->selectAll();
    } else if (!panel_->underMouse()) {
      panel_->hide();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ConnectionPage::showIdHint(bool focused) {
  // Read at each showing, so that it is in the language of the moment.
  idField_->setPlaceholderText(focused ? QString() : windowTranslate(context_.platformFFI())(QStringLiteral("Enter Remote ID")));
}

void ConnectionPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // After the window has placed what it shows first: a control that already has the keys (a
  // dialog's field, a press of the user's) keeps them.
  QTimer::singleShot(0, idField_, [field = QPointer<QLineEdit>(idField_)] {
    if (field && field->isVisible() && field->window()->focusWidget() == nullptr) field->setFocus(Qt::OtherFocusReason);
  });
}

void ConnectionPage::onTextEdited(const QString& text) {
  state_->idController().setText(formatID(text));
  if (state_->autocompleteFieldController().text() != text) state_->autocompleteFieldController().setText(text);
  AllPeersLoader& loader = state_->peersLoader();
  if (text.isEmpty()) {
    state_->suggestions.clear();
  } else if (loader.allPeers().isEmpty() && !loader.loaded()) {
    state_->suggestions = {Peer()};
  } else {
    state_->suggestions = autocompleteOptions(text, loader.allPeers());
    loader.queryOnlines(state_->suggestions);
  }
  showSuggestions();
}

void ConnectionPage::showSuggestions() {
  const QList<Peer>& options = state_->suggestions;
  if (options.isEmpty() || !idField_->hasFocus()) {
    shown_.clear();
    panel_->hide();
    return;
  }
  AllPeersLoader& loader = state_->peersLoader();
  // The online flags of the shown suggestions are kept by the loader.
  shown_ = loader.shownPeers().isEmpty() ? options : loader.shownPeers();
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  if (!loader.allPeers().isEmpty() || loader.loaded()) {
    const Translator translate(coreTranslate(context_.platformFFI().ffiBind()), context_.platformFFI().localeName());
    AccountPeerSources& account = accountPeerSources(context_);
    for (const Peer& peer : shown_) {
      rows->addWidget(new AutocompletePeerTile(
          peer, [this](const Peer& chosen) { choose(chosen); },
          [translate](const QString& text) { return translate(text); },
          [&account](const QString& tag) { return account.tagColor(tag); }, list));
    }
  } else {
    auto* spinner = new QProgressBar(list);
    spinner->setRange(0, 0);
    spinner->setFixedWidth(40);
    rows->addWidget(spinner, 0, Qt::AlignCenter);
  }
  rows->addStretch(1);
  panelList_->setWidget(list);
  const QPoint at = idField_->mapTo(this, QPoint(0, idField_->height()));
  panel_->setGeometry(at.x(), at.y(), std::min(kPanelWidth, width() - at.x()), suggestionPanelHeight(int(options.size())));
  panel_->show();
  panel_->raise();
}

void ConnectionPage::choose(const Peer& peer) {
  state_->idController().setText(formatID(peer.id));
  idField_->setText(formatID(peer.id));
  panel_->hide();
  idField_->clearFocus();
}

// The loader merged or heard an answer: the typed text's suggestions are taken again.
void ConnectionPage::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  if (!idField_->hasFocus() || idField_->text().isEmpty()) return;
  onTextEdited(idField_->text());
}

void ConnectionPage::onConnect(ConnectFlags flags, const QString& loginMethod) {
  ConnectOptions options;
  options.isFileTransfer = flags.isFileTransfer;
  options.isViewCamera = flags.isViewCamera;
  options.isTerminal = flags.isTerminal;
  options.isTcpTunneling = flags.isTcpTunneling;
  options.loginMethod = loginMethod;
  panel_->hide();
  bridge::runLogged(ui::connect(context_, QPointer<QWidget>(this), trimID(state_->idController().text()), options), "connect");
}

QMenu* ConnectionPage::openOptionsMenu(const QPoint& at) {
  const Translator translate(coreTranslate(context_.platformFFI().ffiBind()), context_.platformFFI().localeName());
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QString terminal = translate(QStringLiteral("Terminal")) + QStringLiteral(" (beta)");
  struct Entry {
    QString label;
    ConnectFlags flags;
  };
  const Entry entries[] = {{translate(QStringLiteral("Transfer file")), {.isFileTransfer = true}},
                           {translate(QStringLiteral("View camera")), {.isViewCamera = true}},
                           {terminal, {.isTerminal = true}},
                           {translate(QStringLiteral("TCP tunneling")), {.isTcpTunneling = true}}};
  for (const Entry& entry : entries) {
    menu->addAction(entry.label, this, [this, flags = entry.flags] { onConnect(flags); });
  }
  menu->addSeparator();
  QMenu* approval = menu->addMenu(translate(QStringLiteral("Request approval")));
  approval->addAction(translate(QStringLiteral("Connect")), this, [this] { onConnect({}, QStringLiteral("request-approval")); });
  for (const Entry& entry : entries) {
    approval->addAction(entry.label, this,
                        [this, flags = entry.flags] { onConnect(flags, QStringLiteral("request-approval")); });
  }
  state_->connectMenuOpen().set(true);
  optionsButton_->setArrowType(Qt::UpArrow);
  QObject::connect(menu, &QMenu::aboutToHide, this, [this] {
    state_->connectMenuOpen().set(false);
    optionsButton_->setArrowType(Qt::DownArrow);
  });
  menu->popup(mapToGlobal(at));
  return menu;
}

}  // namespace marovane::ui
