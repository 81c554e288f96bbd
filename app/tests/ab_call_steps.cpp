#include "ab_call_steps.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "account_steps.h"
#include "models/ab_model/ab_model.h"
#include "models/global_models/global_models.h"
#include "testing/task_outcome.h"

namespace ab_call_steps {

namespace {

using Json = nlohmann::ordered_json;
using marovane::ui::AbModel;
using marovane::ui::AccountJson;

constexpr int kPollMs = 100;
constexpr int kCallLimitMs = 30000;

// The arguments of one call, read from its JSON.
struct Call {
  Json args;

  QString text(const char* key) const {
    const auto found = args.find(key);
    return found != args.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
  }
  QStringList texts(const char* key) const {
    QStringList list;
    const auto found = args.find(key);
    if (found == args.end() || !found->is_array()) return list;
    for (const Json& item : *found) {
      if (item.is_string()) list.append(QString::fromStdString(item.get<std::string>()));
    }
    return list;
  }
  std::uint32_t color() const {
    const auto found = args.find("color");
    if (found == args.end()) return 0;
    if (found->is_number_integer()) return static_cast<std::uint32_t>(found->get<std::int64_t>());
    return text("color").toUInt(nullptr, 16);
  }
  bool on() const {
    const auto found = args.find("on");
    return found != args.end() && found->is_boolean() && found->get<bool>();
  }
  std::optional<QString> book() const {
    return args.contains("book") ? std::optional(text("book")) : std::nullopt;
  }
};

// The result as the tool prints it.
QString shown(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString shown(const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); }
QString shown(const QStringList& list) {
  Json json = Json::array();
  for (const QString& item : list) json.push_back(item.toStdString());
  return QString::fromStdString(json.dump());
}

QCoro::Task<QString> shownWhenDone(QCoro::Task<bool> task) { co_return shown(co_await std::move(task)); }
QCoro::Task<QString> shownWhenDone(QCoro::Task<std::optional<QString>> task) { co_return shown(co_await std::move(task)); }
QCoro::Task<QString> shownWhenDone(QCoro::Task<void> task) {
  co_await std::move(task);
  co_return QStringLiteral("null");
}
QCoro::Task<QString> shownNow(QString value) { co_return value; }

using Operation = std::function<QCoro::Task<QString>(AbModel& model, const Call& call)>;

// The peer maps --ab-call's addPeersTo adds: one per ID, with the alias, tags, password, hash and
// note given.
std::vector<AccountJson> peersOf(const Call& call) {
  std::vector<AccountJson> peers;
  for (const QString& id : call.texts("ids")) {
    AccountJson peer = AccountJson::object();
    peer["id"] = id.toStdString();
    for (const char* key : {"alias", "password", "hash", "note"}) {
      if (call.args.contains(key)) peer[key] = call.text(key).toStdString();
    }
    if (call.args.contains("tags")) peer["tags"] = call.args["tags"];
    peers.push_back(std::move(peer));
  }
  return peers;
}

// The operations by name. The default shared password is left out: the tool never prints a
// secret.
const std::map<std::string, Operation>& operations() {
  static const std::map<std::string, Operation> table{
      // Pulls and selection.
      {"pullAb", [](AbModel& m, const Call&) { return shownWhenDone(m.pullAb(marovane::ui::ForcePullAb::listAndCurrent)); }},
      {"setCurrentName", [](AbModel& m, const Call& c) { return shownWhenDone(m.setCurrentName(c.text("book"))); }},
      {"pullNonLegacyAfterChange", [](AbModel& m, const Call& c) { return shownWhenDone(m.pullNonLegacyAfterChange(c.book())); }},
      // Edits of the current book.
      {"deleteTag", [](AbModel& m, const Call& c) { return shownWhenDone(m.deleteTag(c.text("tag"))); }},
      {"setTagColor", [](AbModel& m, const Call& c) { return shownWhenDone(m.setTagColor(c.text("tag"), c.color())); }},
      {"renameTag", [](AbModel& m, const Call& c) { return shownWhenDone(m.renameTag(c.text("old"), c.text("new"))); }},
      {"changeTagForPeers",
       [](AbModel& m, const Call& c) { return shownWhenDone(m.changeTagForPeers(c.texts("ids"), c.texts("tags"))); }},
      {"deletePeers", [](AbModel& m, const Call& c) { return shownWhenDone(m.deletePeers(c.texts("ids"))); }},
      {"addTags", [](AbModel& m, const Call& c) { return shownWhenDone(m.addTags(c.texts("tags"))); }},
      {"changeAlias", [](AbModel& m, const Call& c) { return shownWhenDone(m.changeAlias(c.text("id"), c.text("alias"))); }},
      {"changeNote", [](AbModel& m, const Call& c) { return shownWhenDone(m.changeNote(c.text("id"), c.text("note"))); }},
      {"addIdToCurrent",
       [](AbModel& m, const Call& c) {
         return shownWhenDone(
             m.addIdToCurrent(c.text("id"), c.text("alias"), c.text("password"), c.texts("tags"), c.text("note")));
       }},
      // Edits of a named book.
      {"addPeersTo", [](AbModel& m, const Call& c) { return shownWhenDone(m.addPeersTo(peersOf(c), c.text("book"))); }},
      {"changeSharedPassword",
       [](AbModel& m, const Call& c) {
         return shownWhenDone(m.changeSharedPassword(c.text("book"), c.text("id"), c.text("password")));
       }},
      {"changePersonalHashPassword",
       [](AbModel& m, const Call& c) { return shownWhenDone(m.changePersonalHashPassword(c.text("id"), c.text("hash"))); }},
      // Switches.
      {"setShouldAsync", [](AbModel& m, const Call& c) { return shownWhenDone(m.setShouldAsync(c.on())); }},
      {"unsetSelectedTags",
       [](AbModel& m, const Call&) {
         m.unsetSelectedTags();
         return shownNow(QStringLiteral("null"));
       }},
      {"clearPullErrors",
       [](AbModel& m, const Call&) {
         m.clearPullErrors();
         return shownNow(QStringLiteral("null"));
       }},
      // Queries.
      {"idContainByCurrent", [](AbModel& m, const Call& c) { return shownNow(shown(m.idContainByCurrent(c.text("id")))); }},
      {"idExistIn", [](AbModel& m, const Call& c) { return shownNow(shown(m.idExistIn(c.text("id")))); }},
      {"getPeerNote", [](AbModel& m, const Call& c) { return shownNow(m.getPeerNote(c.text("id"))); }},
      {"getPeerTags", [](AbModel& m, const Call& c) { return shownNow(shown(m.getPeerTags(c.text("id")))); }},
      {"find",
       [](AbModel& m, const Call& c) {
         const std::optional<marovane::ui::Peer> peer = m.find(c.text("id"));
         return shownNow(peer ? QString::fromStdString(peer->toCustomJson(false).dump()) : QStringLiteral("null"));
       }},
      {"addressBookNames", [](AbModel& m, const Call&) { return shownNow(shown(m.addressBookNames())); }},
      {"addressBooksCanWrite", [](AbModel& m, const Call&) { return shownNow(shown(m.addressBooksCanWrite())); }},
      {"isCurrentAbFull", [](AbModel& m, const Call&) { return shownNow(shown(m.isCurrentAbFull())); }},
      {"currentAbEmpty", [](AbModel& m, const Call&) { return shownNow(shown(m.currentAbEmpty())); }},
      {"abPullError", [](AbModel& m, const Call&) { return shownNow(m.abPullError()); }},
      {"translatedName", [](AbModel& m, const Call& c) { return shownNow(m.translatedName(c.text("book"))); }},
      {"getCurrentAbTagColor",
       [](AbModel& m, const Call& c) {
         const QString hex = QString::number(m.getCurrentAbTagColor(c.text("tag")), 16).rightJustified(8, u'0');
         return shownNow(QStringLiteral("0x") + hex.toUpper());
       }},
  };
  return table;
}

std::optional<Call> readCall(const QString& json, QString* error) {
  Call call{Json::parse(json.toStdString(), nullptr, false)};
  const auto op = call.args.is_object() ? call.args.find("op") : call.args.end();
  if (!call.args.is_object() || op == call.args.end() || !op->is_string()) {
    *error = QStringLiteral("the call is no JSON object with an \"op\"");
    return std::nullopt;
  }
  if (!operations().contains(op->get<std::string>())) {
    *error = QStringLiteral("no address-book operation %1").arg(QString::fromStdString(op->get<std::string>()));
    return std::nullopt;
  }
  return call;
}

// Prints each toast once, when it is shown.
class ToastWatch : public QObject {
 public:
  ToastWatch(QObject* owner, Print print) : QObject(owner), print_(std::move(print)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~ToastWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent && watched->objectName() == QLatin1String("toast")) {
      if (auto* label = qobject_cast<QLabel*>(watched)) print_(QStringLiteral("toast: ") + label->text());
    }
    return false;
  }

 private:
  Print print_;
};

}  // namespace

QString checkCall(const QString& json) {
  QString error;
  return readCall(json, &error) ? QString() : error;
}

void runCall(QObject* owner, marovane::ui::WindowContext& main, const QString& json, bool await, const Print& print,
             const Done& done) {
  QString error;
  const std::optional<Call> call = readCall(json, &error);
  if (!call) {
    print(QStringLiteral("error: ") + error);
    done(1);
    return;
  }
  AbModel& model = marovane::ui::globalModels(main).ab;
  account_steps::whenAccountModelsQuiet(owner, main, [owner, &model, call = *call, await, print, done] {
    const Operation& operation = operations().at(call.args.at("op").get<std::string>());
    auto outcome = marovane::testing::settle(operation(model, call));
    if (!await) {
      done(0);
      return;
    }
    auto* timer = new QTimer(owner);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, waited, outcome, print, done] {
      *waited += kPollMs;
      if (!outcome->done && *waited < kCallLimitMs) return;
      timer->stop();
      timer->deleteLater();
      if (!outcome->done || outcome->error) {
        print(QStringLiteral("error: ") +
              (outcome->done ? QString::fromStdString(outcome->errorText()) : QStringLiteral("no result within 30 s")));
        done(1);
        return;
      }
      print(QStringLiteral("result: ") + outcome->value.value_or(QString()));
      done(0);
    });
    timer->start(kPollMs);
  });
}

void watchToasts(QObject* owner, const Print& print) { new ToastWatch(owner, print); }

}  // namespace ab_call_steps
