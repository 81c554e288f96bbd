#include "common/widgets/overlay_dialog_manager.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"

namespace marovane::ui {

namespace {
const QString kShowMobileActions = QStringLiteral("showMobileActions");
}

OverlayDialogManager::OverlayDialogManager(QWidget* overlay, DialogServices services)
    : overlay_(overlay), services_(std::move(services)) {}

OverlayDialogManager::~OverlayDialogManager() { dismissAll(); }

QString OverlayDialogManager::takeTag(const std::optional<QString>& tag) {
  if (tag) return *tag;
  return QString::number(tagCounter_++);
}

void OverlayDialogManager::store(Entry entry) {
  auto same = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const Entry& e) { return e.tag == entry.tag; });
  if (same == dialogs_.end()) {
    dialogs_.push_back(std::move(entry));
    return;
  }
  // A new dialog under a shown tag replaces the old one on screen as well as in the map; the
  // old one would otherwise stay visible with no tag left to dismiss it by.
  auto previous = std::move(same->completeEmpty);
  *same = std::move(entry);
  if (previous) previous();
}

void OverlayDialogManager::forget(const QString& tag, std::uint64_t id) {
  std::erase_if(dialogs_, [&](const Entry& e) { return e.tag == tag && e.id == id; });
}

void OverlayDialogManager::removeBackdrop(const QPointer<DialogBackdrop>& backdrop) {
  if (!backdrop) return;
  backdrop->hide();
  // Closing usually starts from a button inside the entry, so it goes after the event returns.
  backdrop->deleteLater();
}

void OverlayDialogManager::dismissAll() {
  auto dialogs = std::move(dialogs_);
  dialogs_.clear();
  for (auto& entry : dialogs) entry.completeEmpty();
}

void OverlayDialogManager::dismissByTag(const QString& tag) {
  auto found = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const Entry& e) { return e.tag == tag; });
  if (found == dialogs_.end()) return;
  auto complete = std::move(found->completeEmpty);
  dialogs_.erase(found);
  complete();
}

bool OverlayDialogManager::existing(const QString& tag) const {
  return std::any_of(dialogs_.begin(), dialogs_.end(), [&](const Entry& e) { return e.tag == tag; });
}

QStringList OverlayDialogManager::tags() const {
  QStringList out;
  for (const auto& entry : dialogs_) out << entry.tag;
  return out;
}

QWidget* OverlayDialogManager::viewOf(const QString& tag) const {
  for (const auto& entry : dialogs_) {
    if (entry.tag == tag && entry.backdrop) return entry.backdrop->view();
  }
  return nullptr;
}

bool OverlayDialogManager::handleBackRequest() {
  if (dialogs_.empty()) return false;
  const Entry& latest = dialogs_.back();
  if (latest.backDismiss) {
    auto close = latest.closeEmpty;
    close();
  }
  return true;
}

QString OverlayDialogManager::showLoading(const QString& text, std::function<void()> onCancel) {
  const QString tag = takeTag(std::nullopt);
  auto cancel = [this, guard = QPointer<OverlayDialogManager>(this), onCancel] {
    if (guard) dismissAll();
    if (onCancel) onCancel();
  };
  show<bool>(
      [this, text, cancel](auto, auto, QWidget*) -> QWidget* {
        auto* content = new QWidget();
        content->setMaximumWidth(240);
        auto* column = new QVBoxLayout(content);
        auto* spinner = new QProgressBar();
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(160, 6);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        auto* label = new QLabel;
        showTranslated(label, text, services_.translate);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setPixelSize(15);
        label->setFont(font);
        column->addSpacing(12);
        column->addWidget(label);
        column->addSpacing(12);
        column->addWidget(dialogButton(QStringLiteral("Cancel"), services_.translate, {.onPressed = cancel}), 0,
                          Qt::AlignHCenter);
        return new CustomAlertDialog({.content = content, .onCancel = cancel, .dark = services_.isDark()});
      },
      {.tag = tag});
  return tag;
}

void OverlayDialogManager::loadMobileActionsOverlayVisible() {
  const QString stored = services_.getLocalUiOption ? services_.getLocalUiOption(kShowMobileActions) : QString();
  mobileActionsVisible_ = stored != QStringLiteral("N");
  Q_EMIT mobileActionsOverlayVisibleChanged(mobileActionsVisible_);
}

void OverlayDialogManager::setMobileActionsOverlayVisible(bool visible, bool store) {
  if (store && services_.setLocalUiOption) {
    services_.setLocalUiOption(kShowMobileActions, visible ? QStringLiteral("Y") : QStringLiteral("N"));
  }
  mobileActionsVisible_ = visible;
  Q_EMIT mobileActionsOverlayVisibleChanged(visible);
}

void OverlayDialogManager::hideMobileActionsOverlay(bool store) {
  if (!mobileActionsEntry_) return;
  QWidget* entry = mobileActionsEntry_;
  mobileActionsEntry_ = nullptr;
  entry->hide();
  entry->deleteLater();
  setMobileActionsOverlayVisible(false, store);
}

}  // namespace marovane::ui
