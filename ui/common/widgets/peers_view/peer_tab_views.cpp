#include "common/widgets/peers_view/peer_tab_views.h"

#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "common/widgets/peer_card/connect_in_peer_tab.h"
#include "common/widgets/peers_view/peer_views.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/global_models/global_models.h"
#include "models/peer_model/peers.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::peer_tab_views"); }

QString key(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

}  // namespace

PeerTabViews::PeerTabViews(WindowContext& context, Setup setup, QWidget* parent)
    : QWidget(parent), context_(context), setup_(std::move(setup)), tabModel_(globalModels(context).peerTab) {
  setObjectName(QStringLiteral("peerTabViews"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  empty_ = new QWidget(this);
  empty_->setObjectName(QStringLiteral("noPeerTabShown"));
  empty_->installEventFilter(this);
  empty_->hide();
  layout->addWidget(empty_);
  hideUsername_ = bridge::valueOrLog(context_.platformFFI().ffiBind().mainGetBuildinOption(key(keys::kHideUsernameOnCard)),
                                     QString()) == u"Y";
  connect(&tabModel_, &PeerTabModel::changed, this, [this] { showCurrent(); });
  AbModel& ab = globalModels(context_).ab;
  connect(&ab.currentName, &ObservableText::changed, this, [this] { followAddressBookFilter(); });
  connect(&ab.filterByIntersection, &ObservableFlag::changed, this, [this] {
    if (view_) view_->rebuild();
  });
  followAddressBookFilter();
  showCurrent();
}

PeerTabViews::~PeerTabViews() = default;

PeersView* PeerTabViews::currentView() const { return view_; }

AddressBook* PeerTabViews::addressBook() const { return qobject_cast<AddressBook*>(content_.data()); }

Peers& PeerTabViews::holderOf(PeerTabIndex tab) const {
  switch (tab) {
    case PeerTabIndex::fav:
      return setup_.holders.fav;
    case PeerTabIndex::lan:
      return setup_.holders.lan;
    case PeerTabIndex::ab:
      return setup_.holders.ab;
    case PeerTabIndex::group:
      return setup_.holders.group;
    case PeerTabIndex::recent:
      break;
  }
  return setup_.holders.recent;
}

// The address-book view filters by the current book's selected tags.
void PeerTabViews::followAddressBookFilter() {
  disconnect(bookFilter_);
  bookFilter_ = connect(&globalModels(context_).ab.current(), &BaseAb::selectedTagsChanged, this, [this] {
    if (view_ && view_->tab() == PeerTabIndex::ab) view_->rebuild();
  });
  if (view_ && view_->tab() == PeerTabIndex::ab) view_->rebuild();
}

bool PeerTabViews::eventFilter(QObject* watched, QEvent* event) {
  if (watched == empty_ && event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::RightButton) {
      Q_EMIT tabMenuWanted(press->globalPosition().toPoint());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

PeersView::Setup PeerTabViews::viewSetup(PeerTabIndex tab) {
  AbModel& ab = globalModels(context_).ab;
  PeerCardContext card;
  card.tab = tab;
  card.hideUsername = hideUsername_;
  PeersViewEnvironment environment = PeersViewEnvironment::of(context_);
  card.translate = environment.translate;
  card.tagColor = [&ab](const QString& tag) { return QColor::fromRgba(ab.getCurrentAbTagColor(tag)); };
  card.showKey = [this, &ab](const Peer& peer) {
    return tabModel_.currentTab() == int(PeerTabIndex::ab) && !ab.current().isPersonal() && !peer.password.isEmpty();
  };
  card.multiSelection = [this] { return tabModel_.multiSelectionMode(); };
  card.isSelected = [this](const QString& id) { return tabModel_.isPeerSelected(id); };
  card.rangeAnchorId = [this] { return tabModel_.isShiftDown() ? tabModel_.lastId() : QString(); };
  PeerMatching matching;
  if (tab == PeerTabIndex::ab) {
    matching.filter = [&ab](const Peer& peer) {
      return hitTag(ab.current().selectedTags(), peer.tags, ab.filterByIntersection.value());
    };
  }
  PeersView::Setup setup{holderOf(tab), tab, std::move(matching), peerViewValues(context_), tabModel_, std::move(card),
                         {}, {}, std::move(environment)};
  setup.connect = [this, tab](const Peer& peer) {
    bridge::runLogged(connectInPeerTab(context_, QPointer<QWidget>(this), peer, tab), "connect");
  };
  setup.openMenu = [this, tab](const Peer& peer, QPoint at) {
    if (openCardMenu) openCardMenu(tab, peer, at);
  };
  return setup;
}

PeersView* PeerTabViews::makeView(PeerTabIndex tab, QWidget* parent) {
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  PeersView* view = nullptr;
  switch (tab) {
    case PeerTabIndex::recent:
      view = new RecentPeersView(viewSetup(tab), core, parent);
      break;
    case PeerTabIndex::fav:
      view = new FavoritePeersView(viewSetup(tab), core, parent);
      break;
    case PeerTabIndex::lan:
      view = new DiscoveredPeersView(viewSetup(tab), core, parent);
      break;
    case PeerTabIndex::ab:
    case PeerTabIndex::group:
      view = new PeersView(viewSetup(tab), parent);
      break;
  }
  view_ = view;
  return view;
}

void PeerTabViews::showCurrent() {
  const QList<int> shown = tabModel_.visibleEnabledOrderedIndexs();
  if (shown.isEmpty()) {
    delete content_;
    shownTab_.reset();
    empty_->show();
    return;
  }
  empty_->hide();
  auto tab = static_cast<PeerTabIndex>(tabModel_.currentTab());
  if (!shown.contains(tabModel_.currentTab())) {
    logger()->debug("should not happen! currentTab not in visibleIndexs");
    QTimer::singleShot(0, this, [this, first = shown.first()] { tabModel_.setCurrentTab(first); });
    tab = PeerTabIndex::recent;
  }
  if (shownTab_ == tab && content_) return;
  delete content_;
  shownTab_ = tab;
  if (tab == PeerTabIndex::ab) {
    AddressBookSetup book = setup_.addressBook;
    book.portrait = context_.stateGlobal().isPortrait();
    book.makePeersView = [this](QWidget* parent) -> QWidget* { return makeView(PeerTabIndex::ab, parent); };
    content_ = new AddressBook(context_, std::move(book), this);
  } else if (tab == PeerTabIndex::group && setup_.groupPanel) {
    content_ = setup_.groupPanel(*this, this);
  } else {
    content_ = makeView(tab, this);
  }
  if (content_) layout()->addWidget(content_);
}

}  // namespace marovane::ui
