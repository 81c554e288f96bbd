#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/widgets/dialog_backdrop.h"
#include "common/widgets/dialog_future.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

// What the dialogs of one window need from it; handed in when the manager is made.
struct DialogServices {
  std::function<QString(const QString&)> translate = [](const QString& text) { return text; };
  std::function<bool()> isDark = [] { return false; };
  // UI-only local options of the window (read and write).
  std::function<QString(const QString&)> getLocalUiOption{};
  std::function<void(const QString&, const QString&)> setLocalUiOption{};
};

struct DialogShowOptions {
  std::optional<QString> tag{};
  bool clickMaskDismiss = false;
  bool backDismiss = false;
};

template <typename T>
using DialogClose = std::function<void(std::optional<T>)>;
// Builds the dialog view; given a refresh function, the dialog's close and the overlay widget.
template <typename T>
using DialogBuilder = std::function<QWidget*(std::function<void()> refresh, DialogClose<T> close, QWidget* overlay)>;

// Shows every dialog of one session or window as an overlay over the window's content, kept
// under a text tag so that it can be found, replaced and dismissed. Each dialog completes a
// future when it closes; nothing here waits in a nested event loop.
//
// Lives on the window's UI thread, as do all its calls.
class OverlayDialogManager : public QObject {
  Q_OBJECT
 public:
  static inline const QString kNoOverlayMessage = QStringLiteral(
      "[OverlayDialogManager] Failed to show dialog, _overlayState is null, call [setOverlayState] first");

  explicit OverlayDialogManager(QWidget* overlay, DialogServices services = {});
  ~OverlayDialogManager() override;

  template <typename T>
  DialogFuture<T> show(DialogBuilder<T> builder, DialogShowOptions options = {});

  void dismissAll();
  void dismissByTag(const QString& tag);
  bool existing(const QString& tag) const;
  QStringList tags() const;
  QWidget* viewOf(const QString& tag) const;

  // A spinner with a text and a Cancel button; Cancel (or Escape) dismisses every dialog of the
  // manager first and then runs onCancel. Returns the tag for a later dismissByTag.
  QString showLoading(const QString& text, std::function<void()> onCancel = {});

  void setOverlayState(QWidget* overlay) { overlay_ = overlay; }
  // A control that the dialogs' mask leaves out, so that it stays at hand while a dialog is up:
  // a session window's close button (a session that asks something can always be ended).
  void keepReachable(QWidget* control) { reachable_.emplace_back(control); }
  QWidget* overlay() const { return overlay_; }
  const DialogServices& services() const { return services_; }

  // A back request while dialogs are open is always consumed; it closes the latest dialog only
  // when that dialog was shown with backDismiss. Returns whether the request was consumed.
  bool handleBackRequest();

  void loadMobileActionsOverlayVisible();
  void setMobileActionsOverlayVisible(bool visible, bool store = true);
  bool mobileActionsOverlayVisible() const { return mobileActionsVisible_; }
  // Removes the mobile-actions entry that this manager inserted, if any, and marks the overlay
  // hidden. On desktop the session pages keep the entry in their own overlay, so this usually
  // finds none and does nothing.
  void hideMobileActionsOverlay(bool store = true);
  // Hands the manager a mobile-actions entry that it then owns (see hideMobileActionsOverlay).
  void setMobileActionsOverlayEntry(QWidget* entry) { mobileActionsEntry_ = entry; }
  QWidget* mobileActionsOverlayEntry() const { return mobileActionsEntry_; }

 Q_SIGNALS:
  void mobileActionsOverlayVisibleChanged(bool visible);

 private:
  struct Entry {
    QString tag;
    std::uint64_t id = 0;
    QPointer<DialogBackdrop> backdrop;
    // Completes the future with nothing (no-op once completed) and removes the overlay entry.
    std::function<void()> completeEmpty;
    std::function<void()> closeEmpty;
    bool backDismiss = false;
  };

  QString takeTag(const std::optional<QString>& tag);
  void store(Entry entry);
  // Removes the tag's entry only when it is still the dialog `id`: a replaced dialog closing
  // late must not take its successor off the map.
  void forget(const QString& tag, std::uint64_t id);
  static void removeBackdrop(const QPointer<DialogBackdrop>& backdrop);

  QPointer<QWidget> overlay_;
  std::vector<QPointer<QWidget>> reachable_;
  DialogServices services_;
  std::vector<Entry> dialogs_;
  std::uint64_t tagCounter_ = 0;
  std::uint64_t nextId_ = 0;
  bool mobileActionsVisible_ = true;
  QPointer<QWidget> mobileActionsEntry_;
};

template <typename T>
DialogFuture<T> OverlayDialogManager::show(DialogBuilder<T> builder, DialogShowOptions options) {
  if (!overlay_) return DialogFuture<T>::failed(kNoOverlayMessage);
  // A going window has dismissed its dialogs already; one asked for now (a session's last
  // event while it closes) is dismissed at once rather than built among widgets being deleted.
  if (windowIsGoing(overlay_)) {
    DialogFuture<T> dismissed;
    dismissed.complete(std::nullopt);
    return dismissed;
  }
  const QString tag = takeTag(options.tag);
  const std::uint64_t id = nextId_++;
  DialogFuture<T> future;
  auto backdropSlot = std::make_shared<QPointer<DialogBackdrop>>();

  DialogClose<T> close = [this, guard = QPointer<OverlayDialogManager>(this), tag, id, future,
                          backdropSlot](std::optional<T> result) {
    if (guard) forget(tag, id);
    future.complete(std::move(result));
    removeBackdrop(*backdropSlot);
  };
  auto refresh = [backdropSlot] {
    if (*backdropSlot) (*backdropSlot)->update();
  };
  QWidget* view = builder(refresh, close, overlay_);
  auto* backdrop = new DialogBackdrop(overlay_, view, services_.isDark(), [close, options] {
    if (options.clickMaskDismiss) close(std::nullopt);
  });
  *backdropSlot = backdrop;
  backdrop->keepReachable(reachable_);

  Entry entry;
  entry.tag = tag;
  entry.id = id;
  entry.backdrop = backdrop;
  entry.completeEmpty = [future, backdropSlot] {
    future.complete(std::nullopt);
    removeBackdrop(*backdropSlot);
  };
  entry.closeEmpty = [close] { close(std::nullopt); };
  entry.backDismiss = options.backDismiss;
  store(std::move(entry));
  return future;
}

}  // namespace marovane::ui
