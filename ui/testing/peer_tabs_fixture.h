#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/peer_tab_page/peer_tab_page.h"
#include "common/widgets/menu_item_description.h"
#include "common/widgets/window_dialog_services.h"
#include "common/window_context/window_context.h"
#include "models/ab_model/ab_kinds.h"
#include "models/global_models/global_models.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {

// A book of the per-book kind that takes every edit and records it, without a server: its rule,
// owner and whether it is the personal one are those of a real book.
class RecordedBook : public Ab {
 public:
  RecordedBook(AbEnvironment& environment, AbProfile profile, bool personal) : Ab(environment, std::move(profile), personal) {}

  QCoro::Task<bool> pullAbImpl(bool quiet) override {
    calls << (quiet ? QStringLiteral("pull quiet") : QStringLiteral("pull"));
    co_return true;
  }
  QCoro::Task<std::optional<QString>> addPeers(std::vector<AccountJson> peers) override {
    for (const AccountJson& peer : peers) calls << QStringLiteral("add ") + QString::fromStdString(peer.dump());
    co_return refuseAdd;
  }
  QCoro::Task<bool> deletePeers(QStringList ids) override {
    calls << QStringLiteral("delete ") + ids.join(u',');
    co_return answer;
  }
  QCoro::Task<bool> changeTagForPeers(QStringList ids, QStringList tags) override {
    calls << QStringLiteral("tag ") + ids.join(u',') + QStringLiteral(" with ") + tags.join(u',');
    co_return answer;
  }
  QCoro::Task<bool> renameTag(QString oldName, QString newName) override {
    calls << QStringLiteral("rename ") + oldName + u'>' + newName;
    co_return answer;
  }
  QCoro::Task<bool> setTagColor(QString tag, std::uint32_t color) override {
    calls << QStringLiteral("colour %1 %2").arg(tag).arg(color, 8, 16, QLatin1Char('0'));
    co_return answer;
  }
  QCoro::Task<bool> deleteTag(QString tag) override {
    calls << QStringLiteral("delete tag ") + tag;
    co_return answer;
  }
  QCoro::Task<bool> changeNote(QString id, QString note) override {
    calls << QStringLiteral("note ") + id + u'=' + note;
    if (noteFailure) throw std::runtime_error(noteFailure->toStdString());
    co_return answer;
  }
  QCoro::Task<bool> changeSharedPassword(QString id, QString password) override {
    calls << QStringLiteral("password ") + id + u'=' + password;
    co_return answer;
  }
  QCoro::Task<bool> addTags(QStringList tags, QMap<QString, std::uint32_t>) override {
    calls << QStringLiteral("add tags ") + tags.join(u',');
    co_return answer;
  }
  QCoro::Task<bool> changeAlias(QString id, QString alias) override {
    calls << QStringLiteral("alias ") + id + u'=' + alias;
    co_return answer;
  }
  QCoro::Task<bool> changePersonalHashPassword(QString id, QString hash) override {
    calls << QStringLiteral("hash ") + id + u'=' + hash;
    co_return answer;
  }

  QStringList calls;
  // What the edits answer; the add answers its refusal (none: added).
  bool answer = true;
  std::optional<QString> refuseAdd;
  // A note's edit fails with this text, as when the request could not be made.
  std::optional<QString> noteFailure;
};

// A started main window with its global models and a dialog overlay, whose popup menus are
// recorded instead of shown.
class PeerTabsTest : public StandinTest {
 protected:
  struct OpenedMenu {
    QPoint at;
    std::vector<MenuItemSpec> items;
    QStringList labels() const {
      QStringList texts;
      for (const MenuItemSpec& item : items) texts << (item.kind == MenuItemSpec::Kind::divider ? QStringLiteral("-") : item.label);
      return texts;
    }
    const MenuItemSpec* item(const QString& label) const {
      for (const MenuItemSpec& entry : items) {
        if (entry.label == label) return &entry;
      }
      return nullptr;
    }
  };

  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(time.clock());
    ASSERT_NE(context, nullptr);
    host = std::make_unique<QWidget>();
    host->resize(1200, 800);
    dialogs = &context->services().own(std::make_unique<OverlayDialogManager>(host.get(), windowDialogServices(*context)));
  }
  void TearDown() override {
    dialogs = nullptr;
    host.reset();
    context.reset();
    StandinTest::TearDown();
  }

  GlobalModels& models() { return globalModels(*context); }

  ShowPopupMenu recordMenus() {
    return [this](QWidget*, QPoint at, std::vector<MenuItemSpec> items) -> QWidget* {
      menus.push_back({at, std::move(items)});
      return host.get();
    };
  }

  // A peer-tab page's setup over the window's peer models, its menus recorded; the window's
  // global session and models are made first, after the options a case stores.
  PeerTabPageSetup pageSetup(std::function<void(const QString&)> openUrl, PeerTabPageSlots slots) {
    if (!globalFFI(*context)) initGlobalFFI(*context);
    std::shared_ptr<FFI> global = globalFFI(*context);
    GlobalModels& m = models();
    return {{global->recentPeersModel(), global->favoritePeersModel(), global->lanPeersModel(), m.ab.peersModel(),
             m.group.peersModel()},
            recordMenus(),
            std::move(openUrl),
            {},
            std::move(slots)};
  }

  // Puts a book into the window's address books and makes it current: the personal one, or a
  // share with `rule` from `owner`.
  std::shared_ptr<RecordedBook> putBook(const QString& name, QStringList tags, QList<Peer> peers = {}, int rule = 0,
                                        const QString& owner = {}) {
    AbModel& ab = models().ab;
    AbProfile profile;
    profile.guid = name;
    profile.name = name;
    profile.owner = owner;
    profile.rule = rule;
    auto book = std::make_shared<RecordedBook>(ab.environment(), profile, name == kPersonalAbName);
    QMap<QString, std::uint32_t> colors;
    for (const QString& tag : tags) colors.insert(tag, 0xFF000000u | std::uint32_t(qHash(tag) & 0xFFFFFFu));
    book->setTags(std::move(tags), colors);
    book->setPeers(std::move(peers));
    ab.putBook(name, book);
    ab.currentName.set(name);
    return book;
  }
  void logIn() { models().user.userName.set(QStringLiteral("ana")); }

  // The dialog shown last, if any.
  CustomAlertDialog* shownDialog() const {
    const auto found = host->findChildren<CustomAlertDialog*>();
    return found.isEmpty() ? nullptr : found.last();
  }

  ManualClock time;
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<QWidget> host;
  OverlayDialogManager* dialogs = nullptr;
  std::vector<OpenedMenu> menus;
};

}  // namespace marovane::ui::testing
