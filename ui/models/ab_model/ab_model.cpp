#include "models/ab_model/ab_model.h"

#include <QPointer>
#include <exception>

#include "common/translate/translate.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/peer_model/account_peer_sources.h"
#include "models/platform_model/platform_ffi.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;

QString toString(ForcePullAb force) {
  return force == ForcePullAb::listAndCurrent ? QStringLiteral("ForcePullAb.listAndCurrent")
                                              : QStringLiteral("ForcePullAb.current");
}
using bridge::valueOrLog;
using namespace std::chrono_literals;

namespace {

auto logger() { return vqx::log::get("App::ab_model"); }

constexpr std::uint32_t kUntaggedColor = 0xFF007459;
constexpr auto kTick = 500ms;
// The sync runs on every sixth tick: at once, then every 3 s.
constexpr int kSyncEveryTicks = 6;

const QString kLoadEvent = QStringLiteral("load_address_book_peers");

const char* forceName(std::optional<ForcePullAb> force) {
  if (!force) return "null";
  return *force == ForcePullAb::listAndCurrent ? "ForcePullAb.listAndCurrent" : "ForcePullAb.current";
}

}  // namespace

AbModel::AbModel(PlatformFFI& ffi, UiClock clock, UserModel& user, QObject* parent)
    : QObject(parent),
      ffi_(ffi),
      clock_(std::move(clock)),
      user_(user),
      environment_{ffi, clock_,
                   [this](const QString& text) {
                     return Translator(coreTranslate(ffi_.ffiBind()), ffi_.localeName()).translate(text);
                   },
                   [this] { runLogged(user_.reset(true), "reset"); }, [this] { return maxPeerOneAb_; },
                   [this](const QString& text) {
                     if (view_.showToast) view_.showToast(text, AbModelView::Tone::error);
                   },
                   [this] { return currentName.value(); }, [this] { saveCache(); }},
      dummy_(std::make_shared<DummyAb>(environment_)) {
  sortTags.set(localOptionIsOn(keys::kSyncAbTags.data()));
  filterByIntersection.set(localOptionIsOn(keys::kFilterAbByIntersection.data()));
  peersModel_ = std::make_unique<Peers>(
      ffi_, QStringLiteral("address book peer"), [this] { return std::optional<QList<Peer>>(current().peers()); },
      kLoadEvent);
}

AbModel::~AbModel() { *alive_ = false; }

QString AbModel::localOption(const char* key) const {
  return valueOrLog(ffi_.ffiBind().mainGetLocalOption(QString::fromLatin1(key)), QString());
}

bool AbModel::localOptionIsOn(const char* key) const { return localOption(key) == QLatin1String("Y"); }

std::vector<std::shared_ptr<BaseAb>> AbModel::books() const {
  std::vector<std::shared_ptr<BaseAb>> all;
  for (const auto& [name, book] : books_) all.push_back(book);
  return all;
}

QStringList AbModel::bookNames() const {
  QStringList names;
  for (const auto& [name, book] : books_) names.append(name);
  return names;
}

std::shared_ptr<BaseAb> AbModel::book(const QString& name) const {
  for (const auto& [key, book] : books_) {
    if (key == name) return book;
  }
  return nullptr;
}

BaseAb& AbModel::current() const {
  if (auto found = book(currentName.value())) return *found;
  return *dummy_;
}

LegacyAbHooks AbModel::legacyHooks() {
  // A legacy book's push may end after the model: each hook checks that it is still there.
  const std::weak_ptr<bool> alive = alive_;
  LegacyAbHooks hooks;
  hooks.loggedIn = [this, alive] { return !alive.expired() && user_.isLogin(); };
  hooks.groupPeers = [this, alive] { return !alive.expired() && groupPeers_ ? groupPeers_() : QList<Peer>(); };
  hooks.showToast = [this, alive](const QString& text) {
    if (!alive.expired() && view_.showToast) view_.showToast(text, AbModelView::Tone::info);
  };
  hooks.refreshTab = [this, alive] {
    if (!alive.expired()) refreshTab();
  };
  return hooks;
}

void AbModel::putBook(const QString& name, std::shared_ptr<BaseAb> book) {
  for (auto& [key, held] : books_) {
    if (key != name) continue;
    held = std::move(book);
    Q_EMIT booksChanged();
    return;
  }
  books_.emplace_back(name, std::move(book));
  Q_EMIT booksChanged();
}

void AbModel::removeBooksExcept(const QStringList& names) {
  const auto before = books_.size();
  std::erase_if(books_, [&](const auto& entry) { return !names.contains(entry.first); });
  if (books_.size() != before) Q_EMIT booksChanged();
}

void AbModel::startTimer() {
  if (timerStarted_) return;
  timerStarted_ = true;
  std::weak_ptr<bool> alive = alive_;
  clock_.later(kTick, [this, alive] {
    if (alive.expired() || !*alive.lock()) return;
    timerStarted_ = false;
    tick();
    startTimer();
  });
}

void AbModel::tick() {
  const int counter = timerCounter_++;
  if (counter % kSyncEveryTicks != 0) return;
  const BaseAb& book = current();
  if (user_.isLogin() && listInitialized_ && book.initialized && book.canWrite()) {
    runLogged(syncFromRecent(), "syncFromRecent");
  }
}

QCoro::Task<void> AbModel::pullAb(std::optional<ForcePullAb> force) {
  if (valueOrLog(ffi_.ffiBind().isDisableAb(), false)) co_return;
  if (!user_.isLogin() || !user_.networkError.value().isEmpty() || pulling_) co_return;
  if (!force && allInitialized_) co_return;
  pulling_ = true;
  listPullError.set(QString());
  current().pullError.set(QString());
  std::weak_ptr<bool> alive = alive_;
  try {
    co_await pullAbInner(force, false);
    if (alive.expired()) co_return;
    refreshTab();
  } catch (const std::exception& error) {
    logger()->error("pullAb error: {}", error.what());
  }
  if (alive.expired()) co_return;
  pulling_ = false;
  allInitialized_ = true;
}

QCoro::Task<void> AbModel::pullAbInner(std::optional<ForcePullAb> force, bool quiet) {
  if (!force && listInitialized_ && current().initialized) co_return;
  logger()->debug("pullAb, force: {}, quiet: {}", forceName(force), quiet);
  std::weak_ptr<bool> alive = alive_;
  if (!listInitialized_ || force == ForcePullAb::listAndCurrent) {
    personalGuid_.reset();
    const bool personalRead = co_await getPersonalAbGuid(quiet);
    if (alive.expired() || !personalRead) co_return;
    co_await pullList(quiet);
    if (alive.expired()) co_return;
  } else if (!current().initialized || force == ForcePullAb::current) {
    try {
      std::shared_ptr<BaseAb> book = this->book(currentName.value());
      if (book) co_await book->pullAb(quiet);
    } catch (const std::exception& error) {
      logger()->error("pull current Ab error: {}", error.what());
    }
    if (alive.expired()) co_return;
  }
  callbackPeerUpdate();
  if (listInitialized_ && current().initialized) saveCache();
}

QCoro::Task<void> AbModel::pullList(bool quiet) {
  std::weak_ptr<bool> alive = alive_;
  try {
    legacyMode.set(!personalGuid_.has_value());
    if (!legacyMode.value() && maxPeerOneAb_ == 0) {
      co_await getAbSettings(quiet);
      if (alive.expired()) co_return;
    }
    if (legacyMode.value()) {
      removeBooksExcept({kLegacyAbName});
      if (!book(kLegacyAbName)) putBook(kLegacyAbName, std::make_shared<LegacyAb>(environment_, legacyHooks()));
    } else {
      logger()->debug("pull ab list");
      std::vector<AbProfile> profiles;
      AbProfile personal;
      personal.guid = *personalGuid_;
      personal.name = kPersonalAbName;
      personal.owner = user_.userName.value();
      personal.rule = share_rule::kRead;
      profiles.push_back(personal);
      co_await getSharedAbProfiles(profiles, quiet);
      if (alive.expired()) co_return;
      QStringList names;
      for (const AbProfile& profile : profiles) names.append(profile.name);
      removeBooksExcept(names);
      for (const AbProfile& profile : profiles) {
        std::shared_ptr<BaseAb> held = book(profile.name);
        if (auto* ab = dynamic_cast<Ab*>(held.get())) {
          ab->setSharedProfile(profile);
        } else {
          putBook(profile.name, std::make_shared<Ab>(environment_, profile, profile.guid == *personalGuid_));
        }
      }
    }
    if (!listInitialized_) {
      listInitialized_ = true;
      trySetCurrentToLast();
    }
    if (!book(currentName.value())) {
      runLogged(setCurrentName(legacyMode.value() ? kLegacyAbName : kPersonalAbName), "setCurrentName");
    }
    std::shared_ptr<BaseAb> currentBook = book(currentName.value());
    if (currentBook) co_await currentBook->pullAb(quiet);
    if (alive.expired()) co_return;
    std::shared_ptr<BaseAb> personalBook = book(kPersonalAbName);
    if (!current().isPersonal() && personalBook && !personalBook->initialized) co_await personalBook->pullAb(quiet);
  } catch (const std::exception& error) {
    logger()->error("pull ab list error: {}", error.what());
    if (!alive.expired()) setListPullError(QString::fromUtf8(error.what()), quiet);
  }
}

QCoro::Task<void> AbModel::setCurrentName(QString name) {
  const QString old = currentName.value();
  if (book(name)) {
    currentName.set(name);
  } else if (book(kPersonalAbName)) {
    currentName.set(kPersonalAbName);
  } else if (book(kLegacyAbName)) {
    currentName.set(kLegacyAbName);
  } else {
    currentName.set(QString());
  }
  std::weak_ptr<bool> alive = alive_;
  std::shared_ptr<BaseAb> chosen = book(currentName.value());
  if (chosen && !chosen->initialized) co_await chosen->pullAb(false);
  if (alive.expired()) co_return;
  refreshTab();
  if (currentName.value() != old) {
    syncAllFromRecent_ = true;
    saveCache();
  }
}

void AbModel::trySetCurrentToLast() {
  const QString last = valueOrLog(ffi_.ffiBind().getLocalUiOption(optionKey(keys::kCurrentAbName)), QString());
  if (book(last)) currentName.set(last);
}

void AbModel::forgetBooks() {
  if (!books_.empty()) {
    books_.clear();
    Q_EMIT booksChanged();
  }
  currentName.set(QString());
  listPullError.set(QString());
  allInitialized_ = false;
}

std::shared_ptr<BaseAb> AbModel::currentBook() const {
  if (std::shared_ptr<BaseAb> held = book(currentName.value())) return held;
  return dummy_;
}

QCoro::Task<void> AbModel::reset() {
  logger()->debug("reset ab model");
  std::weak_ptr<bool> alive = alive_;
  forgetBooks();
  // What the last server said of itself goes with its login: the next server may be another,
  // so its next list pull asks for the personal book and the settings again.
  personalGuid_.reset();
  legacyMode.set(false);
  maxPeerOneAb_ = 0;
  co_await awaitOrLog(ffi_.ffiBind().mainClearAb(), "main_clear_ab");
  if (alive.expired()) co_return;
  listInitialized_ = false;
}

QCoro::Task<void> AbModel::pullNonLegacyAfterChange(std::optional<QString> name) {
  const QString target = name.value_or(currentName.value());
  if (target == kLegacyAbName) co_return;
  std::shared_ptr<BaseAb> held = book(target);
  if (held) co_await held->pullAb(true);
}

void AbModel::refreshTab() {
  runLogged(ffi_.tryHandle(GlobalEvent{{QStringLiteral("name"), kLoadEvent}}), "load_address_book_peers");
}

void AbModel::callbackPeerUpdate() {
  // A listener may remove itself.
  const auto listeners = peerUpdateListeners_;
  for (const auto& [name, listener] : listeners) listener();
}

void AbModel::addPeerUpdateListener(const QString& name, std::function<void()> listener) {
  peerUpdateListeners_[name] = std::move(listener);
}

void AbModel::removePeerUpdateListener(const QString& name) { peerUpdateListeners_.erase(name); }

void AbModel::addPeerUpdateListener(std::function<void()> listener) {
  addPeerUpdateListener(QString::fromLatin1(kAllPeersLoaderListener), std::move(listener));
}

void AbModel::removePeerUpdateListener() { removePeerUpdateListener(QString::fromLatin1(kAllPeersLoaderListener)); }

QString AbModel::abPullError() const {
  return listPullError.value().isEmpty() ? current().pullError.value() : listPullError.value();
}

bool AbModel::currentAbEmpty() const { return current().peers().isEmpty() && current().tags().isEmpty(); }

std::uint32_t AbModel::getCurrentAbTagColor(const QString& tag) const {
  if (tag == QLatin1String("Untagged")) return kUntaggedColor;
  const auto& colors = current().tagColors();
  if (const auto found = colors.find(tag); found != colors.end()) return *found;
  return derivedTagColor(tag, colors);
}

QStringList AbModel::addressBooksCanWrite() const {
  QStringList names;
  for (const auto& [name, book] : books_) {
    if (book->canWrite()) names.append(name);
  }
  return names;
}

QString AbModel::translatedName(const QString& name) const {
  if (name == kPersonalAbName || name == kLegacyAbName) return environment_.translate(name);
  return name;
}

std::optional<QString> AbModel::getdefaultSharedPassword() const {
  // Every member is checked before it is read, so nothing here can throw.
  const auto* ab = dynamic_cast<const Ab*>(&current());
  if (ab == nullptr || ab->personal()) return std::nullopt;
  const AccountJson& info = ab->sharedProfile().info;
  if (!info.is_object()) return std::nullopt;
  const auto password = info.find("password");
  if (password == info.end() || !password->is_string() || password->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return QString::fromStdString(password->get_ref<const std::string&>());
}

QList<Peer> AbModel::allPeers() const {
  QList<Peer> all;
  for (const auto& [name, book] : books_) all.append(book->peers());
  return all;
}

}  // namespace marovane::ui
