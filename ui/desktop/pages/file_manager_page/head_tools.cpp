#include "desktop/pages/file_manager_page/head_tools.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QStyle>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/follow_palette.h"
#include "common/view_elements/app_assets.h"
#include "common/view_elements/menu_button.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/file_manager_page/file_pane_state.h"
#include "desktop/pages/file_manager_page/location_bar.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "generated_bridge/bridge_result.h"
#include "models/file_model/file_controller.h"
#include "models/file_model/path_util.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

constexpr int kIconSize = 18;
constexpr int kLogoSquare = 26;
constexpr double kMenuDividerHeight = 3;
const QColor kToolColor(0, 0, 0, 0);
const QColor kToolHover(0x80, 0x80, 0x80, 0x40);

// A tool's picture in the text colour of the window it shows in.
PaletteAsset toolAsset(const QString& asset, int quarterTurns) {
  return {.path = [asset] { return asset; }, .size = QSize(kIconSize, kIconSize), .quarterTurns = quarterTurns};
}

// A menu entry that closes its menu and runs an action.
std::shared_ptr<MenuEntryButton> entry(const QString& label, std::function<void()> action) {
  auto made = std::make_shared<MenuEntryButton>(label, std::move(action));
  made->dismissOnClicked = true;
  return made;
}

}  // namespace

HeadTools::HeadTools(Env env, QWidget* parent) : QWidget(parent), env_(std::move(env)) {
  setObjectName(env_.controller->isLocal() ? QStringLiteral("localHeadTools") : QStringLiteral("remoteHeadTools"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 4);
  column->setSpacing(4);
  column->addWidget(titleRow());
  column->addWidget(navigationRow());
  column->addWidget(actionRow());
  connect(&env_.controller->selectedItems(), &SelectedItems::changed, this, [this] { updateSelectionControls(); });
  connect(env_.controller, &FileController::otherSideChanged, this, [this] { updateSelectionControls(); });
  updateSelectionControls();
}

QWidget* HeadTools::titleRow() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(4, 4, 4, 0);
  auto* square = new QWidget;
  square->setObjectName(QStringLiteral("platformSquare"));
  square->setFixedSize(kLogoSquare, kLogoSquare);
  square->setStyleSheet(QStringLiteral("#platformSquare { background: %1; border-radius: 4px; }")
                            .arg(env_.theme->current().accent.name()));
  auto* squareLayout = new QHBoxLayout(square);
  squareLayout->setContentsMargins(3, 3, 3, 3);
  // While the platform is unknown the square spins.
  auto* spinner = new QProgressBar;
  spinner->setObjectName(QStringLiteral("platformSpinner"));
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(kLogoSquare - 6, 6);
  squareLayout->addWidget(spinner);
  layout->addWidget(square);
  auto* title = new QLabel(env_.translate(env_.controller->isLocal() ? QStringLiteral("Local Computer")
                                                                     : QStringLiteral("Remote Computer")));
  title->setObjectName(QStringLiteral("paneTitle"));
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  layout->addWidget(title);
  layout->addStretch(1);
  runLogged(loadLogo(square), "session_get_platform");
  return row;
}

QCoro::Task<void> HeadTools::loadLogo(QPointer<QWidget> square) {
  QPointer<HeadTools> self(this);
  auto asked = env_.platform();
  const QString platform = co_await std::move(asked);
  if (!self || !square || platform.isEmpty()) co_return;
  for (QWidget* child : square->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->deleteLater();
  QLabel* logo = getPlatformImage(platform, kLogoSquare - 6, QColor(Qt::white));
  logo->setObjectName(QStringLiteral("platformLogo"));
  logo->setToolTip(platform);
  square->layout()->addWidget(logo);
  logoShown_ = true;
}

MenuButton* HeadTools::tool(const char* label, const QString& asset, std::function<void()> action, int turns) {
  const QString text = env_.translate(QString::fromLatin1(label));
  auto* button = new MenuButton(std::move(action),
                                {.color = kToolColor, .hoverColor = kToolHover, .iconSize = QSize(kIconSize, kIconSize), .tooltip = text},
                                env_.clock);
  followPalette(button, QPalette::WindowText,
                [button, picture = toolAsset(asset, turns)](const QColor&) { button->setIcon(paletteAssetPixmap(button, picture)); });
  button->setToolTip(text);
  button->setAccessibleName(text);
  return button;
}

QWidget* HeadTools::navigationRow() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  FileController& controller = *env_.controller;
  const QString arrow = QStringLiteral("assets/arrow.svg");
  layout->addWidget(tool("Back", arrow, [&controller] {
    controller.selectedItems().clear();
    controller.goBack();
  }, 2));
  layout->addWidget(tool("Parent directory", arrow, [&controller] {
    controller.selectedItems().clear();
    controller.goToParentDirectory();
  }, 3));
  locationBar_ = new LocationBar(env_);
  layout->addWidget(locationBar_, 1);
  layout->addWidget(locationBar_->actionButton());
  layout->addWidget(tool("Refresh File", QStringLiteral("assets/refresh.svg"),
                         [&controller] { runLogged(controller.refresh(), "refresh"); }));
  return row;
}

QWidget* HeadTools::actionRow() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 4, 0);
  layout->setSpacing(2);
  FileController& controller = *env_.controller;
  auto* group = new QWidget;
  auto* tools = new QHBoxLayout(group);
  tools->setContentsMargins(0, 0, 0, 0);
  tools->setSpacing(2);
  tools->addWidget(tool("Home", QStringLiteral("assets/home.svg"), [&controller] { controller.goToHomeDirectory(); }));
  tools->addWidget(tool("Create Folder", QStringLiteral("assets/folder_new.svg"),
                        [this] { runLogged(createFolder(), "createFolder"); }));
  delete_ = tool("Delete", QStringLiteral("assets/trash.svg"), [this, &controller] {
    std::vector<EntryPtr> items = controller.selectedItems().items();
    auto remove = [](FileController* pane, std::vector<EntryPtr> items) -> QCoro::Task<void> {
      auto removal = pane->removeAction(std::move(items), pane->isLocal());
      co_await std::move(removal);
      pane->selectedItems().clear();
    };
    runLogged(remove(&controller, std::move(items)), "removeAction");
  });
  tools->addWidget(delete_);
  MenuButton* more = tool("More", QStringLiteral("assets/dots.svg"), [this] { openMoreMenu(morePressedAt_); });
  more->installEventFilter(this);
  more->setObjectName(QStringLiteral("moreButton"));
  tools->addWidget(more);

  const bool local = controller.isLocal();
  transfer_ = new QPushButton(env_.translate(local ? QStringLiteral("Send") : QStringLiteral("Receive")));
  transfer_->setObjectName(local ? QStringLiteral("sendButton") : QStringLiteral("receiveButton"));
  // White on the accent, as its words.
  transfer_->setIcon(QIcon(
      turnedPixmap(svgAsset(QStringLiteral("assets/arrow.svg"), QSize(kIconSize, kIconSize), QColor(Qt::white)), local ? 0 : 2)));
  transfer_->setLayoutDirection(local ? Qt::RightToLeft : Qt::LeftToRight);
  transfer_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 4px 12px; }")
                               .arg(env_.theme->current().accent.name()));
  transfer_->setGraphicsEffect(new QGraphicsOpacityEffect(transfer_));
  connect(transfer_, &QPushButton::clicked, this, [this] { sendSelection(); });
  // Both transfer buttons face the other pane.
  if (local) {
    layout->addWidget(group);
    layout->addStretch(1);
    layout->addWidget(transfer_);
  } else {
    layout->addWidget(transfer_);
    layout->addStretch(1);
    layout->addWidget(group);
  }
  return row;
}

bool HeadTools::eventFilter(QObject* watched, QEvent* event) {
  // The More button remembers where the pointer went down on it; the menu opens there.
  if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("moreButton")) {
    morePressedAt_ = window()->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
  }
  return QWidget::eventFilter(watched, event);
}

void HeadTools::updateSelectionControls() {
  const SelectedItems& selection = env_.controller->selectedItems();
  const bool valid = selection.valid();
  delete_->setEnabled(valid);
  // Nothing can be sent before the other pane shows a folder to send to.
  transfer_->setEnabled(valid && env_.controller->otherSideHasDirectory());
  static_cast<QGraphicsOpacityEffect*>(transfer_->graphicsEffect())->setOpacity(selection.items().empty() ? 0.4 : 1.0);
}

void HeadTools::sendSelection() {
  FileController& controller = *env_.controller;
  runLogged(controller.sendFiles(controller.selectedItems().items(), controller.selectedItems().isLocal(),
                                 controller.otherSideDirectoryData()),
            "sendFiles");
  controller.selectedItems().clear();
}

void HeadTools::openMoreMenu(QPoint at) {
  FileController& controller = *env_.controller;
  auto shown = std::make_shared<ObservableBool>(controller.options().showHidden);
  MenuEntries entries;
  auto hidden = std::make_shared<MenuEntrySwitch>(
      [shown]() -> QCoro::Task<bool> { co_return shown->value(); },
      [&controller](bool) -> QCoro::Task<void> {
        controller.toggleShowHidden();
        co_return;
      },
      env_.translate(QStringLiteral("Show Hidden Files")));
  hidden->dismissOnClicked = true;
  entries.push_back(hidden);
  entries.push_back(entry(env_.translate(QStringLiteral("Select All")),
                          [&controller] { controller.selectedItems().selectAll(controller.directory().entries); }));
  entries.push_back(entry(env_.translate(QStringLiteral("Unselect All")), [&controller] { controller.selectedItems().clear(); }));
  MenuConfig config;
  config.dividerHeight = kMenuDividerHeight;
  config.clock = env_.clock;
  QWidget* top = window();
  const QMarginsF position(at.x(), at.y(), top->width() - at.x(), top->height() - at.y());
  MenuFuture closed = showMenu(top, buildMenuItems(entries, config), position, 8.0);
  // The entries live until the menu has closed: the items call back into them.
  runLogged([](MenuFuture done, MenuEntries keep) -> QCoro::Task<void> { co_await done; }(std::move(closed), std::move(entries)),
            "more menu");
}

QCoro::Task<void> HeadTools::createFolder() {
  OverlayDialogManager* dialogs = env_.dialogs();
  if (dialogs == nullptr) co_return;
  FileController* controller = env_.controller;
  const auto translate = env_.translate;
  const bool dark = dialogs->services().isDark();
  QPointer<HeadTools> self(this);
  DialogBuilder<bool> builder = [controller, translate, dark, self](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* title = new QWidget;
    auto* heading = new QHBoxLayout(title);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addStretch(1);
    auto* icon = new QLabel;
    followPaletteAsset(icon, {.path = [] { return QStringLiteral("assets/folder_new.svg"); }, .size = QSize(22, 22)});
    heading->addWidget(icon);
    heading->addWidget(new QLabel(translate(QStringLiteral("Create Folder"))));
    heading->addStretch(1);
    auto* field = new DialogTextField({.title = translate(QStringLiteral("Please enter the folder name"))});
    QPointer<DialogTextField> held(field);
    QObject::connect(field->lineEdit(), &QLineEdit::textEdited, field, [held] {
      if (held) held->setErrorText(QString());
    });
    auto cancel = [close] { close(std::nullopt); };
    auto submit = [close, held, controller, translate, self] {
      if (!held || !self) return;
      const QString name = held->text();
      if (name.isEmpty()) return;
      const bool isWindows = controller->options().isWindows;
      if (!PathUtil::validName(name, isWindows)) {
        held->setErrorText(translate(QStringLiteral("Invalid folder name")));
        return;
      }
      runLogged(controller->createDir(PathUtil::join(controller->directory().path, name, isWindows)), "createDir");
      close(true);
    };
    std::vector<QWidget*> actions{
        dialogButton(QStringLiteral("Cancel"), translate,
                     {.onPressed = cancel, .icon = QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton),
                      .isOutline = true}),
        dialogButton(QStringLiteral("Ok"), translate,
                     {.onPressed = submit, .icon = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton)})};
    field->lineEdit()->setFocus();
    return new CustomAlertDialog({.title = title,
                                  .content = field,
                                  .actions = actions,
                                  .onSubmit = submit,
                                  .onCancel = cancel,
                                  .dark = dark});
  };
  DialogFuture<bool> shown = dialogs->show<bool>(builder);
  try {
    co_await shown;
  } catch (const DialogError&) {
  }
}

}  // namespace marovane::ui
