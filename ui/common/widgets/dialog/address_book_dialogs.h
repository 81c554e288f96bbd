#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/widgets/shared_routines.h"
#include "models/peer_model/peer.h"

namespace marovane::ui {

class AbModel;
class OverlayDialogManager;
class WindowContext;

// What the address-book dialogs use of their window: its dialogs, its address books, the peer
// tab it shows and its notices. The window outlives the dialogs.
struct AddressBookDialogServices {
  OverlayDialogManager& dialogs;
  AbModel& ab;
  // The peer tab shown now, by its index (3 is the address-book tab).
  std::function<int()> currentPeerTab;
  TranslateText translate;
  std::function<void(const QString& text)> showToast;
  std::function<void(const QString& text)> showErrorToast;
  bool dark = false;

  // The window's: its dialogs, its global models' address books and peer tabs. None when the
  // window has no dialogs to show.
  static std::optional<AddressBookDialogServices> of(WindowContext& context);
};

// Chooses tags from the current book's for the peers selected on the page: the chips of the
// book's tags, `chosen` marked; OK awaits `submit` with the chosen names and then closes.
void editAbTagDialog(const AddressBookDialogServices& services, QStringList chosen,
                     std::function<QCoro::Task<void>(QStringList)> submit);

// The peers' maps as a book receives them: without their password and password hash.
std::vector<nlohmann::ordered_json> peersForAddressBook(const QList<Peer>& peers);

// Adds the peers to an address book: at once to the current book when the account has only the
// personal one, else to the writable book the user picks (never the one the address-book tab
// shows). Completes once the peers were added or the dialog has closed.
QCoro::Task<void> addPeersToAbDialog(AddressBookDialogServices services, QList<Peer> peers);

// Asks to confirm a deletion under `title` (shown as given); OK awaits `submit`, then closes.
void deleteConfirmDialog(const AddressBookDialogServices& services, std::function<QCoro::Task<void>()> submit,
                         const QString& title);

// The longest note a peer of an address book keeps.
inline constexpr int kAbPeerNoteMaxLength = 300;

// Edits the note the current book keeps for a peer.
void editAbPeerNoteDialog(const AddressBookDialogServices& services, const QString& id);

// Sets, changes or removes the password a shared book keeps for a peer.
void setSharedAbPasswordDialog(const AddressBookDialogServices& services, const QString& abName, const Peer& peer);

}  // namespace marovane::ui
