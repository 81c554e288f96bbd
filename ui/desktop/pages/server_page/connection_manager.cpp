#include "desktop/pages/server_page/connection_manager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/view_elements/app_assets.h"
#include "common/view_elements/remote_block.h"
#include "common/view_elements/unread_badge.h"
#include "common/window_context/window_context.h"
#include "common/window_env/window_titles.h"
#include "desktop/pages/chat_page/chat_page.h"
#include "desktop/pages/server_page/click_guard.h"
#include "desktop/pages/server_page/cm_env.h"
#include "desktop/pages/server_page/cm_rules.h"
#include "desktop/pages/server_page/file_transfer_log_page.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "desktop/widgets/tabbar/tab_item.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"
#include "models/chat_model/chat_model.h"
#include "models/cm_file_model/cm_file_model.h"
#include "models/server_model/server_model.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

namespace {

constexpr int kMainWindowId = 0;
constexpr double kTabLabelWidth = 100;

// The small title bar of the empty window: the app's icon, a strip that moves the window and a
// close button.
class WaitingTitleBar : public QWidget {
 public:
  WaitingTitleBar(WindowContext& context, std::function<void()> close, QWidget* parent) : QWidget(parent), context_(context) {
    setFixedHeight(30);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 4, 0);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("cmAppIcon"));
    icon->setPixmap(loadIcon(20));
    row->addWidget(icon);
    row->addStretch(1);
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("cmCloseButton"));
    button->setAutoRaise(true);
    button->setIcon(tabbar_icons::close(Qt::gray));
    button->setAccessibleName(QStringLiteral("Close"));
    connect(button, &QToolButton::clicked, this, [close = std::move(close)] {
      if (close) close();
    });
    row->addWidget(button);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    try {
      context_.multiWindowPlugin().controller(kMainWindowId).startDragging();
    } catch (const MultiWindowError&) {
    }
  }

 private:
  WindowContext& context_;
};

}  // namespace

CmPageArea::CmPageArea(QWidget* sidePage, QWidget* cards, QWidget* parent)
    : QWidget(parent), side_(sidePage), cards_(cards) {
  side_->setParent(this);
  cards_->setParent(this);
}

void CmPageArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const CmPageWidths widths = cmPageWidths(width());
  side_->setVisible(widths.sidePage > 0);
  side_->setGeometry(0, 0, widths.sidePage, height());
  cards_->setGeometry(widths.sidePage, 0, widths.cards, height());
}

ConnectionManager::ConnectionManager(std::shared_ptr<CmEnv> env, QWidget* parent)
    : QWidget(parent), env_(std::move(env)) {
  setObjectName(QStringLiteral("connectionManager"));
  ServerModel& server = env_->server();
  remoteAllowed_ = allowRemoteCMModification(env_->bridge());
  env_->cardsTakeFocus = remoteAllowed_;
  if (!remoteAllowed_) {
    cardsBlocked_ = std::make_shared<ObservableFlag>(false);
    sideBlocked_ = std::make_shared<ObservableFlag>(false);
  }
  server.tabController().onSelected = [this](const QString& key) { onSelected(key); };
  if (ChatModel* chat = env_->chat()) chat->isConnManager = true;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_);
  waiting_ = buildWaitingView();
  stack_->addWidget(waiting_);

  DesktopTabOptions options;
  options.showMaximize = false;
  options.maxLabelWidth = kTabLabelWidth;
  options.decorateTab = [this](TabItem& item) { decorateTab(item); };
  options.pageAreaBuilder = [this](QWidget* pageView) { return buildPageArea(pageView); };
  tab_ = new DesktopTab(server.tabController(), env_->context(), std::move(options), stack_);
  stack_->addWidget(tab_);

  ClientListModel& clients = server.clients();
  connect(&clients, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    followUnreadCounts(first, last);
    updateView();
  });
  connect(&clients, &QAbstractItemModel::rowsRemoved, this, [this] { updateView(); });
  connect(&clients, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    followUnreadCounts(topLeft.row(), bottomRight.row());
    updateSidePage();
  });
  QAbstractItemModel* tabs = server.tabController().model();
  connect(tabs, &QAbstractItemModel::dataChanged, this, [this] { updateSidePage(); });
  connect(tabs, &QAbstractItemModel::rowsRemoved, this, [this] { updateSidePage(); });
  connect(tabs, &QAbstractItemModel::rowsInserted, this, [this] { updateSidePage(); });
  if (ChatModel* chat = env_->chat()) connect(chat, &ChatModel::changed, this, [this] { updateSidePage(); });

  // Pressing or dragging over the tabs means the operator is here: the window stays.
  qApp->installEventFilter(this);
  if (!remoteAllowed_) {
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive) recheckBlocks();
    });
  }
  followUnreadCounts(0, clients.size() - 1);
  updateView();
  bridge::runLogged(server.updateClientState(), "updateClientState");
}

ConnectionManager::~ConnectionManager() {
  ServerModel& server = env_->server();
  server.tabController().onSelected = nullptr;
  // The tab view watches the controller, which outlives it; it goes before the environment.
  delete stack_;
}

bool ConnectionManager::showsWaiting() const { return stack_->currentWidget() == waiting_; }

QWidget* ConnectionManager::buildWaitingView() {
  auto* view = new QWidget(this);
  view->setObjectName(QStringLiteral("cmWaiting"));
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  ServerModel* server = &env_->server();
  column->addWidget(new WaitingTitleBar(env_->context(), [server] {
    if (server->cmWindow.close) server->cmWindow.close();
  }, view));
  auto* text = new QLabel(env_->tr(QStringLiteral("Waiting")), view);
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text, 1);
  return view;
}

QWidget* ConnectionManager::buildPageArea(QWidget* pageView) {
  sideHolder_ = new QWidget;
  sideHolder_->setObjectName(QStringLiteral("cmSidePage"));
  auto* sideLayout = new QVBoxLayout(sideHolder_);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  QWidget* cards = pageView;
  QWidget* side = sideHolder_;
  if (!remoteAllowed_) {
    const RemoteBlockProbe probe = mouseProbe();
    cardsBlock_ = buildRemoteBlock(cardsBlocked_, pageView, false, probe);
    sideBlock_ = buildRemoteBlock(sideBlocked_, sideHolder_, true, probe);
    cards = cardsBlock_;
    side = sideBlock_;
  }
  area_ = new CmPageArea(side, cards);
  return area_;
}

RemoteBlockProbe ConnectionManager::mouseProbe() {
  // A check still waiting when the window closes stops before it reaches the gone bridge.
  QPointer<ConnectionManager> self(this);
  return remoteMouseProbe(env_->bridge(), env_->clock(), {}, [self] { return !self.isNull(); });
}

void ConnectionManager::recheckBlocks() {
  const RemoteBlockProbe probe = mouseProbe();
  for (const std::shared_ptr<ObservableFlag>& flag : {cardsBlocked_, sideBlocked_}) {
    if (!flag) continue;
    std::weak_ptr<ObservableFlag> weak = flag;
    bridge::runLogged(probe([weak](bool blocked) {
                        if (auto alive = weak.lock()) alive->set(blocked);
                      }),
                      "shouldBeBlocked");
  }
}

void ConnectionManager::updateView() {
  const bool empty = env_->server().clients().size() == 0;
  stack_->setCurrentWidget(empty ? waiting_ : static_cast<QWidget*>(tab_));
  updateSidePage();
}

void ConnectionManager::updateSidePage() {
  if (!sideHolder_) return;
  ServerModel& server = env_->server();
  const int selected = server.tabController().state().selected;
  const ClientListModel& clients = server.clients();
  const Client* client = clients.isValidRow(selected) ? &clients.at(selected) : nullptr;
  const int id = client ? client->id : -1;
  const bool log = client && client->type() == ClientType::file;
  if (id == sideClientId_ && log == sideIsLog_ && (sideContent_ || id < 0)) return;
  sideClientId_ = id;
  sideIsLog_ = log;
  delete sideContent_.data();
  if (!client) return;
  if (log) {
    if (CmFileModel* files = env_->cmFiles()) sideContent_ = new FileTransferLogPage(*files, env_->translator());
  } else if (ChatModel* chat = env_->chat()) {
    sideContent_ = new ChatPage(*chat, ChatPageType::desktopCM);
  }
  if (sideContent_) sideHolder_->layout()->addWidget(sideContent_);
}

void ConnectionManager::onSelected(const QString& key) {
  bool ok = false;
  const int id = key.toInt(&ok, 10);
  if (!ok) return;
  ServerModel& server = env_->server();
  const Client* client = server.clients().byId(id);
  if (!client) return;
  const MessageKey chatKey{client->peerId, client->id};
  ChatModel* chat = env_->chat();
  if (chat) chat->changeCurrentKey(chatKey);
  if (client->unreadCount > 0) {
    std::weak_ptr<CmEnv> weak = env_;
    env_->clock().later(std::chrono::milliseconds(0), [weak, id, chatKey] {
      auto env = weak.lock();
      if (!env) return;
      env->server().clients().setUnreadCount(id, 0);
      if (ChatModel* model = env->chat()) bridge::runLogged(model->showChatPage(chatKey), "showChatPage");
    });
  }
  if (QWidget* top = window()) {
    top->setWindowTitle(getWindowNameWithId(env_->bridge(), client->peerId, env_->context().currentWindowType()));
  }
  if (CmFileModel* files = env_->cmFiles()) files->updateCurrentClientId(id);
  updateSidePage();
}

std::shared_ptr<ObservableCount> ConnectionManager::unreadOf(int clientId) {
  auto& count = unread_[clientId];
  if (!count) count = std::make_shared<ObservableCount>();
  return count;
}

void ConnectionManager::followUnreadCounts(int first, int last) {
  const ClientListModel& clients = env_->server().clients();
  for (int row = std::max(first, 0); row <= last && clients.isValidRow(row); ++row) {
    const Client& client = clients.at(row);
    unreadOf(client.id)->set(client.unreadCount > 0 ? std::optional<int>(client.unreadCount) : std::nullopt);
  }
}

void ConnectionManager::decorateTab(TabItem& item) {
  bool ok = false;
  const int id = item.key().toInt(&ok, 10);
  if (!ok) return;
  item.setTrailing(unreadMessageCountBuilder(unreadOf(id)));
}

bool ConnectionManager::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool pressed = type == QEvent::MouseButtonPress ||
                       (type == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton);
  if (pressed && tab_ && stack_->currentWidget() == tab_) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && (widget == tab_ || tab_->isAncestorOf(widget))) env_->server().cancelCmHiddenTimer();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace marovane::ui
