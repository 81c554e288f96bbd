#include "desktop/widgets/install_directory_confirmation/install_directory_confirmation.h"

#include <QFuture>
#include <QLabel>
#include <QPromise>
#include <QThreadPool>
#include <QVBoxLayout>
#include <filesystem>
#include <qcoro/qcorofuture.h>

#include "base/accessible_role.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/translate/translate.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

namespace fs = std::filesystem;

auto logger() { return vqx::log::get("App::install"); }

const QString kNotEmptyTip = QStringLiteral("install-directory-not-empty-tip");
const QColor kWarningOrange(0xF5, 0x7C, 0x00);
const QColor kErrorRed(0xD3, 0x2F, 0x2F);

fs::path normalised(const QString& path) {
  fs::path normal = fs::path(path.toStdString()).lexically_normal();
  // "/Applications/Marovane/" and "/Applications/Marovane" are one folder.
  if (normal.has_parent_path() && normal.filename().empty()) normal = normal.parent_path();
  return normal;
}

// Whether a folder is there and lists at least one entry, on a thread of the pool.
QFuture<DirectoryCheck> examineFolder(fs::path folder) {
  auto promise = std::make_shared<QPromise<DirectoryCheck>>();
  QFuture<DirectoryCheck> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, folder] {
    DirectoryCheck check;
    try {
      // The folder's own entry is looked at through a link; its entries are only listed.
      if (fs::is_directory(fs::status(folder))) check.needsWarning = fs::directory_iterator(folder) != fs::directory_iterator();
    } catch (const fs::filesystem_error& error) {
      check.error = QString::fromStdString(error.what());
    }
    promise->addResult(check);
    promise->finish();
  });
  return future;
}

}  // namespace

QCoro::Task<DirectoryCheck> needsDirectoryWarning(bridge::MarovaneImpl& bridge, QString installPath) {
  if (valueOrLog(bridge.mainIsInstalled(), false) &&
      normalised(installPath) == normalised(valueOrLog(bridge.installInstallPath(), QString()))) {
    co_return DirectoryCheck{};
  }
  co_return co_await examineFolder(normalised(installPath));
}

QCoro::Task<bool> showDirectoryDialog(OverlayDialogManager& dialogs, QString message, bool isError) {
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  DialogBuilder<bool> builder = [translate, dark, message, isError](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* title = new QLabel;
    showTranslated(title, isError ? QStringLiteral("Error") : QStringLiteral("Warning"), translate);
    QFont font = title->font();
    font.setPixelSize(21);
    title->setFont(font);
    auto* text = new QLabel(message);
    text->setObjectName(QStringLiteral("directoryMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto answer = [close](bool value) { return [close, value] { close(value); }; };
    std::vector<QWidget*> actions;
    if (isError) {
      actions.push_back(dialogButton(QStringLiteral("OK"), translate, {.onPressed = answer(false)}));
    } else {
      actions.push_back(dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = answer(false), .isOutline = true}));
      actions.push_back(dialogButton(QStringLiteral("Continue"), translate, {.onPressed = answer(true)}));
    }
    return new CustomAlertDialog({.title = title,
                                  .content = text,
                                  .actions = actions,
                                  .onCancel = answer(false),
                                  .dark = dark});
  };
  DialogFuture<bool> shown = dialogs.show<bool>(builder);
  try {
    const std::optional<bool> answer = co_await shown;
    co_return answer == true;
  } catch (const DialogError& error) {
    logger()->error("the installation folder's dialog cannot be shown: {}", error.what());
    co_return false;
  }
}

QCoro::Task<bool> confirmInstallDirectory(WindowContext& context, QPointer<QWidget> page, QString installPath) {
  const DirectoryCheck check = co_await needsDirectoryWarning(context.platformFFI().ffiBind(), installPath);
  if (!page) co_return false;
  auto* dialogs = context.services().find<OverlayDialogManager>();
  if (check.error) {
    logger()->error("Failed to inspect installation directory: {}", check.error->toStdString());
    if (dialogs != nullptr) co_await showDirectoryDialog(*dialogs, *check.error, true);
    co_return false;
  }
  if (!check.needsWarning) co_return true;
  if (dialogs == nullptr) {
    logger()->error("confirmInstallDirectory: the window has no dialog manager");
    co_return false;
  }
  const QString message = dialogs->services().translate(kNotEmptyTip) + u'\n' + installPath;
  co_return co_await showDirectoryDialog(*dialogs, message, false);
}

InstallDirectoryWarning::InstallDirectoryWarning(WindowContext& context, QString installPath, QWidget* parent)
    : QWidget(parent), context_(context), installPath_(std::move(installPath)) {
  setObjectName(QStringLiteral("installDirectoryWarning"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("installDirectoryWarningText"));
  text_->setWordWrap(true);
  text_->setTextFormat(Qt::PlainText);
  text_->hide();
  // Announced as the warning it is, by screen readers and the snapshot tool's control list.
  setAccessibleRole(text_, QAccessible::AlertMessage);
  column->addWidget(text_);
  bridge::runLogged(examine(), "install directory warning");
}

QString InstallDirectoryWarning::shownText() const { return text_->isVisibleTo(this) ? text_->text() : QString(); }

QCoro::Task<void> InstallDirectoryWarning::examine() {
  QPointer<InstallDirectoryWarning> self(this);
  const DirectoryCheck check = co_await needsDirectoryWarning(context_.platformFFI().ffiBind(), installPath_);
  if (!self) co_return;
  examined_ = true;
  const Translator translate(coreTranslate(context_.platformFFI().ffiBind()), context_.platformFFI().localeName());
  QPalette palette = text_->palette();
  if (check.error) {
    text_->setText(translate(QStringLiteral("Error")) + QStringLiteral(": ") + *check.error);
    palette.setColor(QPalette::WindowText, kErrorRed);
  } else if (check.needsWarning) {
    text_->setText(translate(kNotEmptyTip));
    palette.setColor(QPalette::WindowText, kWarningOrange);
  } else {
    co_return;
  }
  text_->setPalette(palette);
  text_->setAccessibleName(text_->text());
  text_->show();
}

}  // namespace marovane::ui
