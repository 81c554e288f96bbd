#include "models/ab_model/base_ab.h"

#include <exception>
#include <vector>

#include "log/log.h"
#include "models/ab_model/tag_colors.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::ab_model"); }

constexpr int kUnauthorized = 401;

}  // namespace

std::uint32_t derivedTagColor(const QString& tag, const QMap<QString, std::uint32_t>& colors) {
  std::vector<QRgb> used;
  for (std::uint32_t color : colors) used.push_back(color);
  return str2color2(tag, used).rgba();
}

BaseAb::BaseAb(AbEnvironment& environment, QObject* parent) : QObject(parent), environment_(environment) {}

void BaseAb::setPeers(QList<Peer> peers) {
  peers_ = std::move(peers);
  Q_EMIT peersChanged();
}

void BaseAb::setTags(QStringList tags, QMap<QString, std::uint32_t> colors) {
  tags_ = std::move(tags);
  tagColors_ = std::move(colors);
  Q_EMIT tagsChanged();
}

void BaseAb::setSelectedTags(QStringList tags) {
  if (selectedTags_ == tags) return;
  selectedTags_ = std::move(tags);
  Q_EMIT selectedTagsChanged();
}

bool BaseAb::isPersonal() const {
  const QString own = name();
  return own == kPersonalAbName || own == kLegacyAbName;
}

bool BaseAb::isFull() const {
  const int limit = environment_.maxPeerOneAb ? environment_.maxPeerOneAb() : 0;
  return limit > 0 && peers_.size() >= limit;
}

QCoro::Task<void> BaseAb::pullAb(bool quiet) {
  if (pulling_) co_return;
  pulling_ = true;
  if (!quiet) {
    loading.set(true);
    pullError.set(QString());
  }
  initialized = false;
  logger()->debug("pull ab \"{}\"", name().toStdString());
  try {
    initialized = co_await pullAbImpl(quiet);
  } catch (const std::exception& error) {
    logger()->error("Error occurred while pulling address book: {}", error.what());
    initialized = false;
  }
  loading.set(false);
  pulling_ = false;
}

void BaseAb::readFailed(const QString& error, std::optional<int> status, bool quiet) {
  if (!quiet) {
    pullError.set(environment_.translate(QStringLiteral("pull_ab_failed_tip")) + QStringLiteral(": ") +
                  environment_.translate(error));
  }
  // A refused token logs out even in a quiet re-pull: it would stay refused.
  if (status == kUnauthorized && environment_.logOutRefused) environment_.logOutRefused();
}

void BaseAb::removeNonExistentTags(AccountJson& peer) const {
  try {
    const auto found = peer.find("tags");
    if (found == peer.end()) return;
    AccountJson removed = *found;
    peer.erase("tags");
    if (!removed.is_array()) return;
    AccountJson kept = AccountJson::array();
    for (const AccountJson& tag : removed) {
      if (tag.is_string() && tagContainBy(QString::fromStdString(tag.get<std::string>()))) kept.push_back(tag);
    }
    peer["tags"] = std::move(kept);
  } catch (const std::exception& error) {
    logger()->error("removeNonExistentTags: {}", error.what());
  }
}

// The edits are carried out by the kinds that can write to the server.
QCoro::Task<std::optional<QString>> BaseAb::addPeers(std::vector<AccountJson>) {
  co_return QStringLiteral("not supported");
}
QCoro::Task<bool> BaseAb::deletePeers(QStringList) { co_return false; }
QCoro::Task<bool> BaseAb::changeTagForPeers(QStringList, QStringList) { co_return false; }
QCoro::Task<bool> BaseAb::addTags(QStringList, QMap<QString, std::uint32_t>) { co_return false; }
QCoro::Task<bool> BaseAb::renameTag(QString, QString) { co_return false; }
QCoro::Task<bool> BaseAb::setTagColor(QString, std::uint32_t) { co_return false; }
QCoro::Task<bool> BaseAb::deleteTag(QString) { co_return false; }
QCoro::Task<bool> BaseAb::changeAlias(QString, QString) { co_return false; }
QCoro::Task<bool> BaseAb::changeNote(QString, QString) { co_return false; }
QCoro::Task<bool> BaseAb::changePersonalHashPassword(QString, QString) { co_return false; }
QCoro::Task<bool> BaseAb::changeSharedPassword(QString, QString) { co_return false; }
QCoro::Task<void> BaseAb::syncFromRecent(QList<Peer>) { co_return; }

}  // namespace marovane::ui
