#include "models/peer_model/account_peer_sources.h"

#include <memory>

#include "common/window_context/window_context.h"

namespace marovane::ui {

namespace {

class NoAccountPeers final : public AccountPeerSources {
 public:
  QList<Peer> addressBookPeers() const override { return {}; }
  QList<Peer> groupPeers() const override { return {}; }
  QColor tagColor(const QString&) const override { return QColor(0xFF, 0xFF, 0xFF); }
  void addPeerUpdateListener(const QString&, std::function<void()>) override {}
  void removePeerUpdateListener(const QString&) override {}
};

// The window's one holder of its sources, so `services()` keeps a single type for them.
struct AccountPeerSourcesHolder {
  std::unique_ptr<AccountPeerSources> sources = std::make_unique<NoAccountPeers>();
};

AccountPeerSourcesHolder& holder(WindowContext& context) {
  if (auto* found = context.services().find<AccountPeerSourcesHolder>()) return *found;
  return context.services().own(std::make_unique<AccountPeerSourcesHolder>());
}

}  // namespace

AccountPeerSources& accountPeerSources(WindowContext& context) { return *holder(context).sources; }

void setAccountPeerSources(WindowContext& context, std::unique_ptr<AccountPeerSources> sources) {
  if (sources) holder(context).sources = std::move(sources);
}

}  // namespace marovane::ui
