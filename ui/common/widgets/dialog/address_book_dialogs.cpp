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
#include "common/widgets/address_book/address_book_tag.h"
#include "common/widgets/combo_box.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/address_book_fields.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"
#include "models/ab_model/ab_model.h"
#include "models/global_models/global_models.h"
#include "models/peer_tab_model/peer_tab_index.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::address_book_dialogs"); }

using dialog_parts::busyBar;
using dialog_parts::DialogWork;

const QColor kTitleInk(0x20, 0x46, 0x3B);

QIcon titleIcon(LineIcon icon, const QColor& colour = kTitleInk) { return lineIcon(icon, colour, 22); }

// Awaits a dialog's action and closes the dialog whatever its outcome: a failure is logged under
// `what` and shown as a red notice, so that nothing waits in an open dialog for a retry the
// user cannot tell from the first attempt.
QCoro::Task<void> runThenClose(std::function<QCoro::Task<void>()> action, std::function<void(const QString&)> showError,
                               DialogClose<bool> close, std::string what) {
  std::exception_ptr failure;
  try {
    if (action) co_await action();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    bridge::logBridgeFailure(what, failure);
    if (showError) showError(dialog_parts::failureText(failure));
  }
  close(!failure);
}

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
  const auto showError = services.showErrorToast;
  if (!submit) submit = [](QStringList) -> QCoro::Task<void> { co_return; };
  auto choice = std::make_shared<QStringList>(std::move(chosen));
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* chips = tagChoiceChips(*ab, tags, choice, translate, content);
    column->addWidget(chips);
    QProgressBar* busy = busyBar();
    column->addWidget(busy);
    auto work = DialogWork::showing(busy);
    auto ok = [=] {
      work->start(
          [submit, names = *choice, showError, close] {
            return runThenClose([submit, names] { return submit(names); }, showError, close, "edit tags");
          },
          "edit tags");
    };
    return dialog_parts::okCancelDialog(translate, dark,
                                        {.title = dialog_parts::title(translate(QStringLiteral("Edit Tag"))),
                                         .content = content,
                                         .onOk = ok,
                                         .onCancel = [close] { close(false); }});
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
    QProgressBar* busy = busyBar();
    column->addWidget(busy);
    QPointer<ComboBox> field(books);
    auto work = DialogWork::showing(busy);
    auto ok = [=] {
      if (work->running() || !field) return;
      const QString typed = field->currentText();
      if (typed != services.ab.translatedName(*picked)) {
        if (services.showErrorToast) services.showErrorToast(QStringLiteral("illegal address book name: ") + typed);
        return;
      }
      work->start(
          [services, peers, book = *picked, close]() -> QCoro::Task<void> {
            // A refused book leaves the dialog for another choice.
            if (co_await addToBook(services, peers, book)) close(true);
          },
          "add to address book");
    };
    return dialog_parts::okCancelDialog(translate, services.dark,
                                        {.title = dialog_parts::title(translate(QStringLiteral("Add to address book")),
                                                                      {.icon = titleIcon(LineIcon::addressBook)}),
                                         .content = content,
                                         .onOk = ok,
                                         .onCancel = [close] { close(false); },
                                         .icons = true});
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
  const auto showError = services.showErrorToast;
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto work = DialogWork::showing(nullptr);
    auto ok = [=] {
      work->start([submit, showError, close] { return runThenClose(submit, showError, close, "delete"); }, "delete");
    };
    // No words of its own: the title keeps its distance from the buttons.
    return dialog_parts::okCancelDialog(
        translate, dark,
        {.title = dialog_parts::title(
             title, {.icon = titleIcon(LineIcon::deleteBin, dialog_parts::errorColour()), .elided = true}),
         .titlePadding = QMargins(24, 24, 24, 24),
         .onOk = ok,
         .onCancel = [close] { close(false); },
         .icons = true});
  });
  (void)future;
}

void editAbPeerNoteDialog(const AddressBookDialogServices& services, const QString& id) {
  AbModel* ab = &services.ab;
  const QString initial = ab->getPeerNote(id);
  const TranslateText translate = services.translate;
  const bool dark = services.dark;
  const auto showError = services.showErrorToast;
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* note = new AbNoteField(translate(QStringLiteral("Note")), kAbPeerNoteMaxLength, content);
    note->setText(initial);
    column->addWidget(note);
    QProgressBar* busy = busyBar();
    column->addWidget(busy);
    QPointer<AbNoteField> field(note);
    auto work = DialogWork::showing(busy);
    auto ok = [=] {
      if (!field) return;
      work->start(
          [ab, id, text = field->text(), showError, close] {
            return runThenClose(
                [ab, id, text]() -> QCoro::Task<void> { co_await ab->changeNote(id, text); }, showError, close,
                "edit note");
          },
          "edit note");
    };
    return dialog_parts::okCancelDialog(translate, dark,
                                        {.title = dialog_parts::title(translate(QStringLiteral("Edit note"))),
                                         .content = content,
                                         .onOk = ok,
                                         .onCancel = [close] { close(false); }});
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
    auto* field = new SecretField(content);
    field->setAccessibleName(translate(QStringLiteral("Password")));
    column->addWidget(field);
    if (!personal) {
      column->addWidget(dialog_parts::warningLine(translate(QStringLiteral("share_warning_tip")), content));
    }
    QProgressBar* busy = busyBar();
    column->addWidget(busy);

    QPointer<SecretField> held(field);
    auto work = DialogWork::showing(busy);
    auto set = [=](const QString& password) {
      work->start(
          [ab, abName, id, password, toast, successful = translate(QStringLiteral("Successful")),
           close]() -> QCoro::Task<void> {
            const bool changed = co_await ab->changeSharedPassword(abName, id, password);
            if (changed && toast) toast(successful);
            close(changed);
          },
          "shared password");
    };
    auto ok = [=] {
      // The password is kept exactly as typed: blanks are part of it.
      if (held && !held->text().isEmpty()) set(held->text());
    };
    std::vector<QWidget*> actions;
    const auto cancel = [close] { close(false); };
    actions.push_back(dialog_parts::cancelButton(translate, cancel, true));
    if (hasPassword) {
      actions.push_back(dialogButton(
          QStringLiteral("Remove"), translate,
          {.onPressed = [set] { set(QString()); },
           .icon = lineIcon(LineIcon::deleteBin, Qt::white, 16),
           .styleSheet = QStringLiteral("QPushButton{background:#D32F2F;}QPushButton:hover{background:#B71C1C;}")}));
    }
    QPushButton* okButton = dialog_parts::okButton(translate, ok, true);
    okButton->setEnabled(false);
    QObject::connect(field->lineEdit(), &QLineEdit::textChanged, okButton,
                     [okButton](const QString& text) { okButton->setEnabled(!text.isEmpty()); });
    actions.push_back(okButton);
    const QString title = translate(hasPassword ? QStringLiteral("Change Password") : QStringLiteral("Set shared password"));
    return new CustomAlertDialog({.title = dialog_parts::title(title, {.icon = titleIcon(LineIcon::key)}),
                                  .content = content,
                                  .actions = std::move(actions),
                                  .maxContentWidth = dialog_parts::kDialogWidth,
                                  .onSubmit = ok,
                                  .onCancel = cancel,
                                  .dark = dark});
  });
  (void)future;
}

}  // namespace marovane::ui
