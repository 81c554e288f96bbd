#include "common/widgets/dialog/address_book_dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/view_elements/line_icons.h"
#include "common/view_elements/wrap_layout.h"
#include "common/widgets/address_book/address_book_tag.h"
#include "common/widgets/combo_box.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/ab_dialog_parts.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_context.h"
#include "log/log.h"
#include "models/ab_model/ab_model.h"
#include "models/global_models/global_models.h"
#include "models/peer_tab_model/peer_tab_index.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::address_book_dialogs"); }

using ab_dialog_parts::busyBar;
using ab_dialog_parts::iconTitle;
using ab_dialog_parts::kDialogWidth;

}  // namespace

std::optional<AddressBookDialogServices> AddressBookDialogServices::of(WindowContext& context) {
  auto* dialogs = context.services().find<OverlayDialogManager>();
  if (dialogs == nullptr) return std::nullopt;
  GlobalModels& models = globalModels(context);
  const UiClock clock = context.clock();
  QPointer<QWidget> overlay = dialogs->overlay();
  PeerTabModel* tabs = &models.peerTab;
  return AddressBookDialogServices{*dialogs,
                                   models.ab,
                                   [tabs] { return tabs->currentTab(); },
                                   dialogs->services().translate,
                                   [overlay, clock](const QString& text) {
                                     if (overlay) ui::showToast(overlay, text, clock);
                                   },
                                   [overlay, clock](const QString& text) {
                                     if (overlay) ui::showErrorToast(overlay, text, clock);
                                   },
                                   dialogs->services().isDark()};
}

void editAbTagDialog(const AddressBookDialogServices& services, QStringList chosen,
                     std::function<QCoro::Task<void>(QStringList)> submit) {
  const QStringList tags = services.ab.current().tags();
  AbModel* ab = &services.ab;
  const TranslateText translate = services.translate;
  const bool dark = services.dark;
  auto choice = std::make_shared<QStringList>(std::move(chosen));
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* chips = new QWidget(content);
    auto* wrap = new WrapLayout(8, 8, chips);
    for (const QString& tag : tags) {
      AddressBookTag::Args args;
      args.name = tag;
      args.book = &ab->current();
      args.chosen = [choice](const QString& name) { return choice->contains(name); };
      args.tagColor = [ab](const QString& name) { return ab->getCurrentAbTagColor(name); };
      args.translate = translate;
      auto self = std::make_shared<QPointer<AddressBookTag>>();
      args.onTap = [choice, tag, self] {
        if (!choice->removeOne(tag)) choice->append(tag);
        if (*self) (*self)->refreshSelection();
      };
      auto* chip = new AddressBookTag(std::move(args), chips);
      *self = chip;
      wrap->addWidget(chip);
    }
    column->addWidget(chips);
    QProgressBar* busy = busyBar(content);
    column->addWidget(busy);
    QPointer<QProgressBar> busyHeld(busy);
    auto running = std::make_shared<bool>(false);
    auto ok = [=] {
      if (*running) return;
      *running = true;
      if (busyHeld) busyHeld->show();
      [](std::function<QCoro::Task<void>(QStringList)> action, QStringList names, DialogClose<bool> done) -> QCoro::Task<void> {
        if (action) co_await action(std::move(names));
        done(true);
      }(submit, *choice, close);
    };
    auto* cancel = dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = [close] { close(false); }, .isOutline = true});
    auto* okButton = dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok});
    return new CustomAlertDialog({.title = iconTitle(std::nullopt, translate(QStringLiteral("Edit Tag"))),
                                  .content = content,
                                  .actions = std::vector<QWidget*>{cancel, okButton},
                                  .maxContentWidth = kDialogWidth,
                                  .onSubmit = ok,
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  (void)future;
}

std::vector<nlohmann::ordered_json> peersForAddressBook(const QList<Peer>& peers) {
  std::vector<nlohmann::ordered_json> maps;
  maps.reserve(std::size_t(peers.size()));
  for (const Peer& peer : peers) {
    nlohmann::ordered_json map = peer.toJson();
    // A book shares what it holds: the peer's own secrets stay on this computer.
    map.erase("password");
    map.erase("hash");
    maps.push_back(std::move(map));
  }
  return maps;
}

namespace {

// Adds the peers to one book: true when the book took them (the "Successful" notice shows),
// false after the red notice of the book's answer.
QCoro::Task<bool> addToBook(AddressBookDialogServices services, QList<Peer> peers, QString book) {
  const std::optional<QString> refused = co_await services.ab.addPeersTo(peersForAddressBook(peers), book);
  if (!refused) {
    if (services.showToast) services.showToast(services.translate(QStringLiteral("Successful")));
    co_return true;
  }
  if (services.showErrorToast) services.showErrorToast(*refused);
  co_return false;
}

}  // namespace

QCoro::Task<void> addPeersToAbDialog(AddressBookDialogServices services, QList<Peer> peers) {
  AbModel& ab = services.ab;
  if (ab.books().size() == 1 && ab.current().isPersonal()) {
    co_await addToBook(services, std::move(peers), ab.currentName.value());
    co_return;
  }
  QStringList choices = ab.addressBooksCanWrite();
  QString selection = ab.currentName.value();
  // The book the address-book tab shows already holds what it shows.
  if (services.currentPeerTab && services.currentPeerTab() == int(PeerTabIndex::ab)) choices.removeAll(selection);
  if (choices.isEmpty()) {
    logger()->info("no address book to add peers to, should not happen");
    co_return;
  }
  if (!choices.contains(selection)) selection = choices.first();

  QStringList labels;
  for (const QString& name : choices) labels << ab.translatedName(name);
  auto picked = std::make_shared<QString>(selection);
  const TranslateText translate = services.translate;
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* books = new ComboBox(choices, labels, *picked, [picked](const QString& name) { *picked = name; }, true, content);
    books->setObjectName(QStringLiteral("addressBookChoice"));
    books->setAccessibleName(translate(QStringLiteral("Address book")));
    // Typing filters the books by any part of their names.
    books->setEditable(true);
    books->setInsertPolicy(QComboBox::NoInsert);
    books->completer()->setCompletionMode(QCompleter::PopupCompletion);
    books->completer()->setFilterMode(Qt::MatchContains);
    books->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    QObject::connect(books->completer(), qOverload<const QString&>(&QCompleter::activated), books,
                     [books, labels](const QString& text) {
                       if (const auto at = labels.indexOf(text); at >= 0) books->pick(int(at));
                     });
    column->addWidget(books);
    QProgressBar* busy = busyBar(content);
    column->addWidget(busy);
    QPointer<ComboBox> field(books);
    QPointer<QProgressBar> busyHeld(busy);
    auto running = std::make_shared<bool>(false);
    auto ok = [=] {
      if (*running || !field) return;
      const QString typed = field->currentText();
      if (typed != services.ab.translatedName(*picked)) {
        if (services.showErrorToast) services.showErrorToast(QStringLiteral("illegal address book name: ") + typed);
        return;
      }
      *running = true;
      if (busyHeld) busyHeld->show();
      [](AddressBookDialogServices on, QList<Peer> adding, QString book, DialogClose<bool> done, QPointer<QProgressBar> bar,
         std::shared_ptr<bool> flag) -> QCoro::Task<void> {
        const bool added = co_await addToBook(on, std::move(adding), std::move(book));
        *flag = false;
        if (added) {
          done(true);
        } else if (bar) {
          // The dialog stays for another choice.
          bar->hide();
        }
      }(services, peers, *picked, close, busyHeld, running);
    };
    auto* cancel = dialogButton(QStringLiteral("Cancel"), translate,
                                {.onPressed = [close] { close(false); },
                                 .icon = lineIcon(LineIcon::clear, QColor(0x20, 0x46, 0x3B), 16),
                                 .isOutline = true});
    auto* okButton =
        dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok, .icon = lineIcon(LineIcon::done, Qt::white, 16)});
    return new CustomAlertDialog(
        {.title = iconTitle(LineIcon::addressBook, translate(QStringLiteral("Add to address book"))),
         .content = content,
         .actions = std::vector<QWidget*>{cancel, okButton},
         .maxContentWidth = kDialogWidth,
         .onSubmit = ok,
         .onCancel = [close] { close(false); },
         .dark = services.dark});
  });
  try {
    co_await future;
  } catch (const DialogError& error) {
    logger()->warn("add to address book: {}", error.what());
  }
}

void deleteConfirmDialog(const AddressBookDialogServices& services, std::function<QCoro::Task<void>()> submit,
                         const QString& title) {
  const TranslateText translate = services.translate;
  const bool dark = services.dark;
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto running = std::make_shared<bool>(false);
    auto ok = [=] {
      if (*running) return;
      *running = true;
      [](std::function<QCoro::Task<void>()> action, DialogClose<bool> done) -> QCoro::Task<void> {
        if (action) co_await action();
        done(true);
      }(submit, close);
    };
    auto* cancel = dialogButton(QStringLiteral("Cancel"), translate,
                                {.onPressed = [close] { close(false); },
                                 .icon = lineIcon(LineIcon::clear, QColor(0x20, 0x46, 0x3B), 16),
                                 .isOutline = true});
    auto* okButton =
        dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok, .icon = lineIcon(LineIcon::done, Qt::white, 16)});
    // No words of its own: the title keeps its distance from the buttons.
    return new CustomAlertDialog({.title = iconTitle(LineIcon::deleteBin, title, QColor(0xD3, 0x2F, 0x2F), true),
                                  .titlePadding = QMargins(24, 24, 24, 24),
                                  .content = nullptr,
                                  .actions = std::vector<QWidget*>{cancel, okButton},
                                  .maxContentWidth = kDialogWidth,
                                  .onSubmit = ok,
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  (void)future;
}

void editAbPeerNoteDialog(const AddressBookDialogServices& services, const QString& id) {
  AbModel* ab = &services.ab;
  const QString initial = ab->getPeerNote(id);
  const TranslateText translate = services.translate;
  const bool dark = services.dark;
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* note = new ab_dialog_parts::NoteField(translate(QStringLiteral("Note")), kAbPeerNoteMaxLength, content);
    note->setText(initial);
    column->addWidget(note);
    QProgressBar* busy = busyBar(content);
    column->addWidget(busy);
    QPointer<ab_dialog_parts::NoteField> field(note);
    QPointer<QProgressBar> busyHeld(busy);
    auto running = std::make_shared<bool>(false);
    auto ok = [=] {
      if (*running || !field) return;
      *running = true;
      if (busyHeld) busyHeld->show();
      [](AbModel* model, QString peer, QString text, DialogClose<bool> done) -> QCoro::Task<void> {
        co_await model->changeNote(std::move(peer), std::move(text));
        done(true);
      }(ab, id, field->text(), close);
    };
    auto* cancel = dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = [close] { close(false); }, .isOutline = true});
    auto* okButton = dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok});
    return new CustomAlertDialog({.title = iconTitle(std::nullopt, translate(QStringLiteral("Edit note"))),
                                  .content = content,
                                  .actions = std::vector<QWidget*>{cancel, okButton},
                                  .maxContentWidth = kDialogWidth,
                                  .onSubmit = ok,
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  (void)future;
}

void setSharedAbPasswordDialog(const AddressBookDialogServices& services, const QString& abName, const Peer& peer) {
  const bool hasPassword = !peer.password.isEmpty();
  const bool personal = services.ab.current().isPersonal();
  AbModel* ab = &services.ab;
  const TranslateText translate = services.translate;
  const auto toast = services.showToast;
  const bool dark = services.dark;
  const QString id = peer.id;
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* field = new ab_dialog_parts::SecretField(content);
    field->setAccessibleName(translate(QStringLiteral("Password")));
    column->addWidget(field);
    if (!personal) column->addWidget(ab_dialog_parts::warningLine(translate(QStringLiteral("share_warning_tip")), content));
    QProgressBar* busy = busyBar(content);
    column->addWidget(busy);

    QPointer<ab_dialog_parts::SecretField> held(field);
    QPointer<QProgressBar> busyHeld(busy);
    auto running = std::make_shared<bool>(false);
    auto set = [=](const QString& password) {
      if (*running) return;
      *running = true;
      if (busyHeld) busyHeld->show();
      [](AbModel* model, QString book, QString peerId, QString secret, std::function<void(const QString&)> notice,
         QString successful, DialogClose<bool> done, QPointer<QProgressBar> bar) -> QCoro::Task<void> {
        const bool changed = co_await model->changeSharedPassword(std::move(book), std::move(peerId), std::move(secret));
        if (bar) bar->hide();
        if (changed && notice) notice(successful);
        done(changed);
      }(ab, abName, id, password, toast, translate(QStringLiteral("Successful")), close, busyHeld);
    };
    auto ok = [=] {
      // The password is kept exactly as typed: blanks are part of it.
      if (held && !held->text().isEmpty()) set(held->text());
    };
    std::vector<QWidget*> actions;
    actions.push_back(dialogButton(QStringLiteral("Cancel"), translate,
                                   {.onPressed = [close] { close(false); },
                                    .icon = lineIcon(LineIcon::clear, QColor(0x20, 0x46, 0x3B), 16),
                                    .isOutline = true}));
    if (hasPassword) {
      actions.push_back(dialogButton(
          QStringLiteral("Remove"), translate,
          {.onPressed = [set] { set(QString()); },
           .icon = lineIcon(LineIcon::deleteBin, Qt::white, 16),
           .styleSheet = QStringLiteral("QPushButton{background:#D32F2F;}QPushButton:hover{background:#B71C1C;}")}));
    }
    QPushButton* okButton =
        dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok, .icon = lineIcon(LineIcon::done, Qt::white, 16)});
    okButton->setEnabled(false);
    QObject::connect(field->lineEdit(), &QLineEdit::textChanged, okButton,
                     [okButton](const QString& text) { okButton->setEnabled(!text.isEmpty()); });
    actions.push_back(okButton);
    const QString title = translate(hasPassword ? QStringLiteral("Change Password") : QStringLiteral("Set shared password"));
    return new CustomAlertDialog({.title = iconTitle(LineIcon::key, title),
                                  .content = content,
                                  .actions = std::move(actions),
                                  .maxContentWidth = kDialogWidth,
                                  .onSubmit = ok,
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  (void)future;
}

}  // namespace marovane::ui
