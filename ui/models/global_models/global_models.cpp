#include "models/global_models/global_models.h"

#include <QPointer>
#include <initializer_list>
#include <memory>

#include "common/window_context/window_context.h"
#include "models/peer_model/account_peer_sources.h"

namespace marovane::ui {

namespace {

// The account's peers for the window's pages (the connection page's suggestions): the address
// books' and the device groups'. Pages may outlive the models at the window's end, so the models
// are held weakly.
class AccountModelsPeerSources final : public AccountPeerSources {
 public:
  AccountModelsPeerSources(AbModel& ab, GroupModel& group) : ab_(&ab), group_(&group) {}

  QList<Peer> addressBookPeers() const override { return ab_ ? ab_->allPeers() : QList<Peer>(); }
  QList<Peer> groupPeers() const override { return group_ ? group_->peers() : QList<Peer>(); }
  QColor tagColor(const QString& tag) const override {
    return ab_ ? QColor::fromRgba(ab_->getCurrentAbTagColor(tag)) : QColor(0xFF, 0xFF, 0xFF);
  }
  void addPeerUpdateListener(const QString& name, std::function<void()> listener) override {
    if (ab_) ab_->addPeerUpdateListener(name, listener);
    if (group_) group_->addPeerUpdateListener(name, listener);
  }
  void removePeerUpdateListener(const QString& name) override {
    if (ab_) ab_->removePeerUpdateListener(name);
    if (group_) group_->removePeerUpdateListener(name);
  }

 private:
  QPointer<AbModel> ab_;
  QPointer<GroupModel> group_;
};

}  // namespace

GlobalModels::GlobalModels(PlatformFFI& ffi, const UiClock& clock)
    : server(ffi, clock),
      user(ffi, clock),
      ab(ffi, clock, user),
      group(ffi, clock, user),
      peerTab(PeerTabEnvironment::of(ffi)) {
  // Every change of login pulls the books and groups again; a logout forgets them.
  AccountPeerModels peers;
  peers.pullAb = [this] { return ab.pullAb(ForcePullAb::listAndCurrent); };
  peers.pullGroup = [this] { return group.pull(); };
  peers.resetAb = [this] { return ab.reset(); };
  peers.resetGroup = [this] { return group.reset(); };
  user.setPeerModels(std::move(peers));
  ab.setGroupPeers([this] { return group.peers(); });
}

GlobalModels& globalModels(WindowContext& context) {
  if (auto* models = context.services().find<GlobalModels>()) return *models;
  GlobalModels& models = context.services().own(std::make_unique<GlobalModels>(context.platformFFI(), context.clock()));
  WindowTeardown& teardown = context.teardown();
  for (QObject* model : std::initializer_list<QObject*>{&models.server, &models.user, &models.ab, &models.group, &models.peerTab}) {
    teardown.addSource(model);
  }
  // The books come and go with the account; their errors and loading states are watched too.
  models.booksAsSources = teardown.addSources([ab = QPointer<AbModel>(&models.ab)]() -> std::vector<QObject*> {
    std::vector<QObject*> books;
    if (ab) {
      for (const std::shared_ptr<BaseAb>& book : ab->books()) books.push_back(book.get());
    }
    return books;
  });
  models.server.startPolling();
  setAccountPeerSources(context, std::make_unique<AccountModelsPeerSources>(models.ab, models.group));
  return models;
}

}  // namespace marovane::ui
