#include "desktop/pages/install_page/install_page_body.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/follow_palette.h"
#include "utils/event_loop/clock_timeout.h"
#include "common/options/option_helpers.h"
#include "common/translate/translate.h"
#include "common/view_elements/line_icons.h"
#include "common/view_elements/painted_panel.h"
#include "common/view_elements/powered_by.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/folder_chooser.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "orlena_theme/my_theme.h"
#include "desktop/pages/install_page/install_options.h"
#include "desktop/widgets/install_directory_confirmation/install_directory_confirmation.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::install"); }

}  // namespace

QString nearestExistingFolder(const QString& path) {
  QString at = QDir::cleanPath(path);
  while (!QFileInfo(at).isDir()) {
    const QString up = QFileInfo(at).path();
    // The root always exists; a relative path ends at ".", the working folder.
    if (up == at) break;
    at = up;
  }
  return at;
}

namespace {

constexpr std::chrono::milliseconds kPrinterCheckLimit{5000};
const QString kPrivacyPolicy = kProductWebPage + QStringLiteral("/privacy");

// The page's marks are the app's own line icons, as everywhere else: in the outlined buttons'
// colour, or in the filled button's text colour.
constexpr int kMarkSize = 18;

QIcon outlinedMark(WindowContext& context, LineIcon icon) {
  return lineIcon(icon, context.theme().current().accent, kMarkSize);
}

// White, as the filled button's words on its fixed green face.
QIcon filledMark(LineIcon icon) { return lineIcon(icon, QColor(Qt::white), kMarkSize); }

}  // namespace

InstallOptionCheck::InstallOptionCheck(const QString& label, std::function<void()> onTap, QWidget* parent)
    : QCheckBox(label, parent), onTap_(std::move(onTap)) {}

void InstallOptionCheck::nextCheckState() {
  if (onTap_) onTap_();
}

InstallPageBody::InstallPageBody(WindowContext& context, Options options, QWidget* parent)
    : QWidget(parent), context_(context), options_(std::move(options)) {
  setObjectName(QStringLiteral("installPageBody"));
  if (!options_.folders) options_.folders = systemFolderChooser();
  bridge::MarovaneImpl& core = context.platformFFI().ffiBind();
  const Translator translate(coreTranslate(core), context.platformFFI().localeName());
  installPath_.set(valueOrLog(core.installInstallPath(), QString()));
  const InstallDefaults defaults = installDefaults(valueOrLog(core.installInstallOptions(), QString()));
  startMenuShortcuts_.set(defaults.startMenuShortcuts);
  desktopIcon_.set(defaults.desktopIcon);
  installPrinter_.set(defaults.installPrinter);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 24, 32, 24);
  column->setSpacing(14);
  auto* title = new QLabel(translate(QStringLiteral("Installation")), this);
  QFont titleFont = title->font();
  titleFont.setPixelSize(26);
  titleFont.setBold(true);
  title->setFont(titleFont);
  column->addWidget(title);

  auto* table = new QGridLayout();
  table->setHorizontalSpacing(10);
  table->setVerticalSpacing(4);
  auto* pathLabel = new QLabel(translate(QStringLiteral("Installation Path")) + QStringLiteral(":"), this);
  table->addWidget(pathLabel, 0, 0);
  pathField_ = new QLineEdit(installPath_.value(), this);
  pathField_->setObjectName(QStringLiteral("installPath"));
  pathField_->setReadOnly(true);
  pathField_->setAccessibleName(translate(QStringLiteral("Installation Path")));
  pathLabel->setBuddy(pathField_);
  table->addWidget(pathField_, 0, 1);
  changePath_ = new QPushButton(translate(QStringLiteral("Change Path")), this);
  changePath_->setObjectName(QStringLiteral("changePath"));
  QPointer<InstallPageBody> self(this);
  connect(changePath_, &QPushButton::clicked, this, [self] {
    if (self) runLogged(self->selectInstallPath(), "selectInstallPath");
  });
  table->addWidget(changePath_, 0, 2);
  warningSlot_ = new QVBoxLayout();
  warningSlot_->setContentsMargins(0, 0, 0, 0);
  table->addLayout(warningSlot_, 1, 1, 1, 2);
  table->setColumnStretch(1, 1);
  column->addLayout(table);

  column->addWidget(optionRow(startMenuShortcuts_, translate(QStringLiteral("Create start menu shortcuts"))));
  column->addWidget(optionRow(desktopIcon_, translate(QStringLiteral("Create desktop icon"))));
  const QString printer =
      QStringLiteral("Install {") + OptionHelpers(core).appName() + QStringLiteral("} Printer");
  column->addWidget(optionRow(installPrinter_, translate(printer)));

  // Painted, so that its texts and link keep following the window's palette.
  auto* note = new PaintedPanel({.fill = std::nullopt, .outline = QPalette::Mid, .radius = 8}, this);
  note->setObjectName(QStringLiteral("agreementNote"));
  auto* noteRow = new QHBoxLayout(note);
  noteRow->setContentsMargins(14, 12, 14, 12);
  auto* info = new QLabel(note);
  info->setObjectName(QStringLiteral("agreementMark"));
  followLineIcon(info, LineIcon::info, 22, QPalette::Highlight);
  noteRow->addWidget(info, 0, Qt::AlignTop);
  auto* noteText = new QVBoxLayout();
  auto* tip = new QLabel(translate(QStringLiteral("agreement_tip")), note);
  tip->setWordWrap(true);
  noteText->addWidget(tip);
  auto* linkRow = new QHBoxLayout();
  auto* launch = new QLabel(note);
  launch->setObjectName(QStringLiteral("licenseMark"));
  followLineIcon(launch, LineIcon::openInNew, 14, QPalette::Highlight);
  linkRow->addWidget(launch);
  auto* link = new QLabel(note);
  // A link takes the application's link colour unless it names one: it names the window's.
  const QString linkText = translate(QStringLiteral("End-user license agreement")).toHtmlEscaped();
  followPalette(link, QPalette::Link, [link, linkText](const QColor& colour) {
    link->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:underline;\">%3</a>")
                      .arg(kPrivacyPolicy.toHtmlEscaped(), colour.name(), linkText));
  });
  link->setObjectName(QStringLiteral("licenseLink"));
  link->setToolTip(kPrivacyPolicy);
  PlatformPlugins* plugins = &context.platformFFI().plugins();
  connect(link, &QLabel::linkActivated, link, [plugins](const QString& url) { plugins->launchUrl(url); });
  linkRow->addWidget(link);
  linkRow->addStretch(1);
  noteText->addLayout(linkRow);
  noteRow->addLayout(noteText, 1);
  column->addWidget(note);
  column->addStretch(1);

  auto* bottom = new QHBoxLayout();
  bottom->setSpacing(10);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setMaximumHeight(6);
  progress_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  bottom->addWidget(progress_, 1);
  bottom->addStretch(0);
  cancel_ = new QPushButton(translate(QStringLiteral("Cancel")), this);
  cancel_->setObjectName(QStringLiteral("cancelInstall"));
  connect(cancel_, &QPushButton::clicked, this, [self] {
    if (!self) return;
    try {
      self->context_.multiWindowPlugin().controller(self->context_.currentWindowId().value_or(0)).close();
    } catch (const MultiWindowError& error) {
      logger()->warn("the install window cannot be closed: {}", error.what());
    }
  });
  bottom->addWidget(cancel_);
  accept_ = new QPushButton(translate(QStringLiteral("Accept and Install")), this);
  accept_->setObjectName(QStringLiteral("acceptAndInstall"));
  accept_->setDefault(true);
  accept_->setStyleSheet(dialogButtonStyle(false));
  connect(accept_, &QPushButton::clicked, this, [self] {
    if (self) runLogged(self->install(), "install");
  });
  bottom->addWidget(accept_);
  runWithoutInstall_ = new QPushButton(translate(QStringLiteral("Run without install")), this);
  runWithoutInstall_->setObjectName(QStringLiteral("runWithoutInstall"));
  connect(runWithoutInstall_, &QPushButton::clicked, this, [self] {
    if (self) runLogged(self->runWithoutInstall(), "run without install");
  });
  bottom->addWidget(runWithoutInstall_);
  column->addLayout(bottom);

  for (ObservableFlag* flag : {&startMenuShortcuts_, &desktopIcon_, &installPrinter_, &showProgress_, &buttonsEnabled_, &cancelEnabled_}) {
    connect(flag, &ObservableFlag::changed, this, [this] { refresh(); });
  }
  connect(&installPath_, &ObservableText::changed, this, [this](const QString& path) {
    pathField_->setText(path);
    showWarningFor(path);
  });
  showWarningFor(installPath_.value());
  refresh();
  // The page is built before the window takes its theme, and stays through a change of it.
  applyLook();
  connect(&context.theme(), &MyTheme::themeChanged, this, &InstallPageBody::applyLook);

  // initState: the window's close is this page's to answer, and a printer chosen by default is
  // checked against what the system has.
  windowListener_ = context.multiWindowPlugin().addEventListener(context.currentWindowId().value_or(0), [self](WindowEvent event) {
    if (self && event == WindowEvent::close) self->onWindowClose();
  });
  if (installPrinter_.value()) runLogged(loadPrinterStatus(), "printer check");
}

InstallPageBody::~InstallPageBody() {
  if (windowListener_ >= 0) context_.multiWindowPlugin().removeEventListener(windowListener_);
}

QWidget* InstallPageBody::optionRow(ObservableFlag& flag, const QString& label) {
  auto* check = new InstallOptionCheck(label, [this, &flag] {
    if (buttonsEnabled_.value()) flag.set(!flag.value());
  }, this);
  check->setChecked(flag.value());
  connect(&flag, &ObservableFlag::changed, check, [check](bool on) { check->setChecked(on); });
  return check;
}

void InstallPageBody::applyLook() {
  const QString outlined = withThemeColours(dialogButtonStyle(true), context_.theme().current().palette);
  const std::pair<QPushButton*, LineIcon> outlinedButtons[] = {
      {changePath_, LineIcon::folder}, {cancel_, LineIcon::clear}, {runWithoutInstall_, LineIcon::screen}};
  for (const auto& [button, mark] : outlinedButtons) {
    button->setStyleSheet(outlined);
    button->setIcon(outlinedMark(context_, mark));
  }
  accept_->setIcon(filledMark(LineIcon::done));
}

void InstallPageBody::refresh() {
  const bool enabled = buttonsEnabled_.value();
  changePath_->setEnabled(enabled);
  accept_->setEnabled(enabled);
  runWithoutInstall_->setEnabled(enabled);
  cancel_->setEnabled(cancelEnabled_.value());
  progress_->setVisible(showProgress_.value());
  runWithoutInstall_->setVisible(!valueOrLog(context_.platformFFI().ffiBind().installShowRunWithoutInstall(), false));
}

void InstallPageBody::showWarningFor(const QString& path) {
  // Each path is examined once, by a warning of its own.
  if (warning_ != nullptr) {
    warningSlot_->removeWidget(warning_);
    warning_->deleteLater();
  }
  warning_ = new InstallDirectoryWarning(context_, path, this);
  warningSlot_->addWidget(warning_);
}

QCoro::Task<void> InstallPageBody::selectInstallPath() {
  QPointer<InstallPageBody> self(this);
  // The default folder does not exist before the first installation: the picker opens at the
  // nearest folder above it that does.
  const std::optional<QString> picked = co_await chooseFolder(options_.folders, this, nearestExistingFolder(installPath_.value()));
  if (!self || !picked) co_return;
  const QString app = co_await bridge::awaitOrLog(context_.platformFFI().ffiBind().mainGetAppName(), QString(), "main_get_app_name");
  if (!self) co_return;
  installPath_.set(QDir::cleanPath(*picked + QDir::separator() + app));
}

QCoro::Task<void> InstallPageBody::install() {
  if (!buttonsEnabled_.value()) co_return;
  const QString path = installPath_.value();
  buttonsEnabled_.set(false);
  QPointer<InstallPageBody> self(this);
  std::exception_ptr failure;
  try {
    const bool confirmed = co_await confirmInstallDirectory(context_, self.data(), path);
    if (self && confirmed) co_await doInstall(path);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self && !showProgress_.value()) buttonsEnabled_.set(true);
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> InstallPageBody::doInstall(QString path) {
  buttonsEnabled_.set(false);
  cancelEnabled_.set(false);
  showProgress_.set(true);
  const QString options = installOptionsText(startMenuShortcuts_.value(), desktopIcon_.value(), installPrinter_.value());
  // Once the installed copy runs, the installer's work is done.
  co_await handOver(context_.platformFFI().ffiBind().installInstallMe(options, path), "the installation failed");
}

QCoro::Task<void> InstallPageBody::runWithoutInstall() {
  if (!buttonsEnabled_.value()) co_return;
  // One start at a time: the buttons come back only if this one fails.
  buttonsEnabled_.set(false);
  co_await handOver(context_.platformFFI().ffiBind().installRunWithoutInstall(),
                    "the program cannot run without installing it");
}

QCoro::Task<void> InstallPageBody::handOver(QCoro::Task<void> start, std::string what) {
  QPointer<InstallPageBody> self(this);
  std::optional<QString> failure;
  try {
    co_await std::move(start);
  } catch (...) {
    failure = dialog_parts::failureText(std::current_exception());
  }
  if (!self) co_return;
  if (!failure) {
    onWindowClose();
    co_return;
  }
  logger()->error("{}: {}", what, failure->toStdString());
  showProgress_.set(false);
  cancelEnabled_.set(true);
  buttonsEnabled_.set(true);
  auto* dialogs = context_.services().find<OverlayDialogManager>();
  if (dialogs != nullptr) co_await showDirectoryDialog(*dialogs, *failure, true);
}

QCoro::Task<void> InstallPageBody::loadPrinterStatus() {
  QPointer<InstallPageBody> self(this);
  buttonsEnabled_.set(false);
  showProgress_.set(true);
  bool installed = false;
  try {
    const QString answer = co_await withTimeout(
        context_.clock(), context_.platformFFI().ffiBind().mainGetCommon(QStringLiteral("is-printer-installed")),
        kPrinterCheckLimit, "the printer check took longer than 5 s");
    installed = answer == QLatin1String("true");
    if (!installed && answer != QLatin1String("false")) {
      logger()->warn("Failed to check printer installation status: {}", answer.toStdString());
    }
  } catch (...) {
    logger()->warn("Failed to check printer installation status: {}", bridge::errorText(std::current_exception()));
  }
  if (!self) co_return;
  installPrinter_.set(installed);
  showProgress_.set(false);
  buttonsEnabled_.set(true);
}

void InstallPageBody::onWindowClose() {
  if (closing_) return;
  closing_ = true;
  if (std::shared_ptr<FFI> global = globalFFI(context_)) runLogged(global->close(), "FFI::close");
  try {
    WindowController& window = context_.multiWindowPlugin().controller(context_.currentWindowId().value_or(0));
    window.setPreventClose(false);
    window.close();
  } catch (const MultiWindowError& error) {
    logger()->warn("the install window cannot be closed: {}", error.what());
  }
}

}  // namespace marovane::ui
