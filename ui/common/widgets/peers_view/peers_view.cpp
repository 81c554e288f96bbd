#include "common/widgets/peers_view/peers_view.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/view_elements/painted_panel.h"
#include "common/translate/translate.h"
#include "common/widgets/peers_view/peer_card_view.h"
#include "common/widgets/peers_view/shown_peers_model.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/peer_model/peers.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

namespace {

using namespace std::chrono_literals;

constexpr auto kCheckPeriod = 300ms;
constexpr auto kStillBeforeQuery = 1000ms;
constexpr auto kPublicInterval = 20'000ms;
constexpr auto kOwnServerInterval = 6'000ms;
constexpr int kPublicQueryLimit = 3;

// A very dissatisfied face: what an empty list shows above its text.
class EmptyFace : public QWidget {
 public:
  explicit EmptyFace(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor half = palette().color(QPalette::WindowText);
    half.setAlphaF(0.5f);
    // Opaque, so the crossing strokes do not darken where they meet.
    QPen pen(opaqueOver(half, palette().color(QPalette::Window)), 2.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawEllipse(QRectF(3, 3, 34, 34));
    // Crossed eyes and a frown.
    for (qreal x : {14.0, 26.0}) {
      painter.drawLine(QPointF(x - 3, 13), QPointF(x + 3, 19));
      painter.drawLine(QPointF(x + 3, 13), QPointF(x - 3, 19));
    }
    QPainterPath frown;
    frown.moveTo(12, 30);
    frown.quadTo(20, 22, 28, 30);
    painter.drawPath(frown);
  }
};

QStringList sortedIds(const QSet<QString>& ids) {
  QStringList list(ids.begin(), ids.end());
  list.sort();
  return list;
}

}  // namespace

QString emptyPeersTip(const QString& loadEventName) {
  if (loadEventName == u"load_recent_peers") return QStringLiteral("empty_recent_tip");
  if (loadEventName == u"load_fav_peers") return QStringLiteral("empty_favorite_tip");
  if (loadEventName == u"load_lan_peers") return QStringLiteral("empty_lan_tip");
  if (loadEventName == u"load_address_book_peers") return QStringLiteral("empty_address_book_tip");
  return QStringLiteral("Empty");
}

PeersViewEnvironment PeersViewEnvironment::of(WindowContext& context) {
  PlatformFFI& ffi = context.platformFFI();
  PeersViewEnvironment env;
  env.clock = context.clock();
  env.queryOnlines = [&ffi](const QStringList& ids) { bridge::runLogged(ffi.ffiBind().queryOnlines(ids), "query_onlines"); };
  env.isUsingPublicServer = [&ffi]() -> QCoro::Task<bool> {
    co_return co_await bridge::awaitOrLog(ffi.ffiBind().mainIsUsingPublicServer(), true, "main_is_using_public_server");
  };
  env.translate = windowTranslate(ffi);
  env.setLocalUiOption = [&ffi](const QString& key, const QString& value) {
    bridge::runLogged(ffi.ffiBind().setLocalUiOption(key, value), "set_local_ui_option");
  };
  const std::optional<int> windowId = context.currentWindowId();
  if (windowId) {
    MultiWindowPlugin* windows = &context.multiWindowPlugin();
    const int id = *windowId;
    env.followWindowFocus = [windows, id](std::function<void(bool)> listener) -> std::function<void()> {
      try {
        const int listening = windows->addEventListener(id, [listener](WindowEvent event) {
          if (event == WindowEvent::focus) listener(true);
          if (event == WindowEvent::blur) listener(false);
        });
        return [windows, listening] { windows->removeEventListener(listening); };
      } catch (const MultiWindowError& error) {
        vqx::log::get("App::peers_view")->warn("a peer view cannot follow window {}: {}", id, error.what());
      }
      return {};
    };
  }
  return env;
}

PeersView::PeersView(Setup setup, QWidget* parent)
    : QWidget(parent),
      holder_(setup.holder),
      tab_(setup.tab),
      matching_(std::move(setup.matching)),
      values_(setup.values),
      tabModel_(setup.tabModel),
      connect_(std::move(setup.connect)),
      openMenu_(std::move(setup.openMenu)),
      env_(std::move(setup.environment)) {
  setObjectName(QStringLiteral("peersView"));
  matching_.tab = tab_;
  matching_.keepOrder = holder_.loadEventName() == u"load_recent_peers";
  const Clock now = env_.clock.nowMs();
  lastChangeTime_ = now;
  lastQueryTime_ = now;
  queryInterval_ = kPublicInterval;

  model_ = std::make_unique<ShownPeersModel>();
  delegate_ = std::make_unique<PeerCardDelegate>(std::move(setup.card));
  delegate_->setLayout(static_cast<PeerUiType>(values_.peerCardUiType.value()));
  PeerCardView::Actions actions;
  actions.connect = [this](int row) {
    if (connect_) connect_(model_->at(row));
  };
  actions.select = [this](int row) { tabModel_.select(model_->at(row)); };
  actions.openMenu = [this](int row, QPoint at) {
    if (openMenu_) openMenu_(model_->at(row), at);
  };
  actions.multiSelection = [this] { return tabModel_.multiSelectionMode(); };

  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  view_ = new PeerCardView(*model_, *delegate_, std::move(actions), this);
  view_->onVisibleIdsChanged = [this](const QSet<QString>& ids) { setVisibleIds(ids); };
  stack_->addWidget(view_);

  empty_ = new QWidget(this);
  empty_->setObjectName(QStringLiteral("emptyPeers"));
  auto* column = new QVBoxLayout(empty_);
  column->addStretch(1);
  column->addWidget(new EmptyFace(empty_), 0, Qt::AlignHCenter);
  const QString tip = emptyPeersTip(holder_.loadEventName());
  emptyText_ = new QLabel(empty_);
  showTranslated(emptyText_, tip, env_.translate);
  emptyText_->setAlignment(Qt::AlignCenter);
  emptyText_->setWordWrap(true);
  column->addWidget(emptyText_);
  column->addStretch(1);
  stack_->addWidget(empty_);

  connect(&holder_, &Peers::changed, this, [this] { onHolderChanged(); });
  connect(&values_.peerSearchText, &ObservableText::changed, this, [this] { rebuild(); });
  connect(&values_.peerSort(), &ObservableText::changed, this, [this] { rebuild(); });
  connect(&values_.peerCardUiType, &ObservableInt::changed, this,
          [this](int layout) { view_->setLayout(static_cast<PeerUiType>(layout)); });
  // The multi-selection marks are painted on the cards.
  connect(&tabModel_, &PeerTabModel::changed, view_->viewport(), qOverload<>(&QWidget::update));

  if (env_.followWindowFocus) {
    stopFollowingFocus_ = env_.followWindowFocus([this](bool focused) {
      if (focused) {
        onWindowFocus();
      } else {
        onWindowBlur();
      }
    });
  }
  bridge::runLogged(checkLoop(this, loop_, env_.clock, env_.isUsingPublicServer), "peer view check loop");
  onHolderChanged();
}

PeersView::~PeersView() {
  loop_->stopped = true;
  if (stopFollowingFocus_) stopFollowingFocus_();
}

bool PeersView::showsEmptyTip() const { return stack_->currentWidget() == empty_; }

QString PeersView::sortName() {
  const QString stored = values_.peerSort().value();
  if (isPeerSortName(stored)) return stored;
  // A stored order that is none of the four is repaired in the store.
  const QString repaired = peerSortTypes().first();
  if (env_.setLocalUiOption) env_.setLocalUiOption(QString::fromLatin1(keys::kPeerSorting.data(), qsizetype(keys::kPeerSorting.size())), repaired);
  return repaired;
}

void PeersView::onHolderChanged() {
  // The faces carry the book's tag colours and key badges, which a new list may change.
  const bool load = holder_.lastEvent() == UpdateEvent::load;
  if (load) delegate_->forgetFaces();
  choose(load);
}

void PeersView::rebuild() { choose(false); }

void PeersView::choose(bool afterLoad) {
  if (holder_.peers().isEmpty()) {
    model_->setPeers({});
    tabModel_.setCurrentTabCachedPeers({});
    stack_->setCurrentWidget(empty_);
    return;
  }
  QList<Peer> shown = matchPeers(values_.peerSearchText.value(), sortName(), holder_.peers(), matching_);
  if (shown.size() > kMaxPeersShown) shown.resize(kMaxPeersShown);
  stack_->setCurrentWidget(view_);
  model_->setPeers(shown);
  tabModel_.setCurrentTabCachedPeers(shown);
  // A new search, order or filter only changes the cards on screen, which are queried once still.
  if (!afterLoad) return;
  // A new list is queried whole at once; the cards on screen take over from the next turn.
  QSet<QString> all;
  for (const Peer& peer : shown) all.insert(peer.id);
  visibleIds_ = std::move(all);
  queryOnlines(true);
  QTimer::singleShot(0, this, [this] { setVisibleIds(view_->visibleIds()); });
}

void PeersView::setVisibleIds(const QSet<QString>& ids) {
  if (ids == visibleIds_) return;
  visibleIds_ = ids;
  lastChangeTime_ = env_.clock.nowMs();
}

void PeersView::sendQuery(const QSet<QString>& ids) {
  if (env_.queryOnlines) env_.queryOnlines(sortedIds(ids));
}

void PeersView::queryOnlines(bool fromLoad) {
  if (!visibleIds_.isEmpty()) {
    sendQuery(visibleIds_);
    queryCount_ = 0;
  }
  lastQueriedIds_ = visibleIds_;
  const Clock now = env_.clock.nowMs();
  if (fromLoad) {
    lastChangeTime_ = now;
  } else {
    // The next pass of the check loop queries the same set again.
    lastQueryTime_ = now - queryInterval_.count();
  }
}

QCoro::Task<void> PeersView::checkLoop(PeersView* view, std::shared_ptr<LoopState> state, UiClock clock,
                                       std::function<QCoro::Task<bool>()> isUsingPublicServer) {
  if (isUsingPublicServer) {
    const bool publicServer = co_await isUsingPublicServer();
    if (state->stopped) co_return;
    view->publicServer_ = publicServer;
    // Off the public server the period is shorter and unlimited, for the life of the view.
    if (!publicServer) view->queryInterval_ = kOwnServerInterval;
  }
  if (!clock.sleep) co_return;
  while (!state->stopped) {
    view->check();
    co_await clock.sleep(kCheckPeriod);
  }
}

void PeersView::check() {
  const Clock now = env_.clock.nowMs();
  if (visibleIds_ == lastQueriedIds_) {
    const bool mayRepeat = queryCount_ < kPublicQueryLimit || !publicServer_;
    if (windowActive_ && mayRepeat && now - lastQueryTime_ >= queryInterval_.count() && !visibleIds_.isEmpty()) {
      sendQuery(visibleIds_);
      lastQueryTime_ = now;
      ++queryCount_;
    }
    return;
  }
  if (now - lastChangeTime_ > kStillBeforeQuery.count()) queryOnlines(false);
}

void PeersView::onWindowFocus() {
  queryCount_ = 0;
  windowActive_ = true;
}

void PeersView::onWindowBlur() {
  queryCount_ = kPublicQueryLimit;
  windowActive_ = false;
}

}  // namespace marovane::ui
