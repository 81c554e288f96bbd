#include "desktop/pages/file_manager_page/location_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

#include "base/accessible_role.h"
#include "base/follow_palette.h"
#include "common/view_elements/app_assets.h"
#include "common/view_elements/hard_drive_icon.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/file_manager_page/file_pane_state.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"
#include "models/file_model/file_controller.h"
#include "models/file_model/file_fetcher.h"
#include "models/file_model/path_util.h"
#include "orlena_theme/my_theme.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

constexpr int kBarHeight = 32;
constexpr int kIconSize = 16;
constexpr double kMenuDividerHeight = 3;
const QString kRoot = QStringLiteral("/");

auto logger() { return vqx::log::get("App::file_manager"); }


QToolButton* flatButton(const QString& text) {
  auto* button = new QToolButton;
  button->setText(text);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// "This PC" with a computer icon before it.
QWidget* buildWindowsThisPC(const std::function<QString(const QString&)>& translate) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* icon = new QLabel;
  icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(kIconSize, kIconSize));
  layout->addWidget(icon);
  layout->addWidget(new QLabel(translate(QStringLiteral("This PC"))));
  return row;
}

// The separator between segments: a small right chevron.
QPixmap chevronPixmap(const QColor& color) {
  QPixmap pixmap(QSize(12, 12) * qApp->devicePixelRatio());
  pixmap.setDevicePixelRatio(qApp->devicePixelRatio());
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF points[] = {{4.5, 2.5}, {8, 6}, {4.5, 9.5}};
  painter.drawPolyline(points, 3);
  return pixmap;
}

}  // namespace

std::vector<BreadCrumbItem> getPathBreadCrumbItems(const QString& path, bool isWindows) {
  if (isWindows && path == kRoot) return {{QString(), {kRoot}, true}};
  std::vector<BreadCrumbItem> items;
  const QStringList segments = PathUtil::split(path, isWindows);
  for (qsizetype i = 0; i < segments.size(); ++i) items.push_back({segments[i], segments.mid(0, i + 1), false});
  return items;
}

QString joinSegments(const QStringList& segments, bool isWindows) {
  QString path;
  for (const QString& segment : segments) path = PathUtil::join(path, segment, isWindows);
  return path;
}

int breadCrumbRestingOffset(const std::vector<int>& segmentStarts, int contentWidth, int viewWidth) {
  const int overflow = contentWidth - viewWidth;
  if (overflow <= 0) return 0;
  const auto first = std::find_if(segmentStarts.begin(), segmentStarts.end(), [overflow](int start) { return start >= overflow; });
  return first != segmentStarts.end() ? *first : overflow;
}

LocationBar::LocationBar(Env env, QWidget* parent) : QWidget(parent), env_(std::move(env)) {
  setObjectName(QStringLiteral("locationBar"));
  setFixedHeight(kBarHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  bread_ = new QWidget;
  auto* breadRow = new QHBoxLayout(bread_);
  breadRow->setContentsMargins(0, 0, 0, 0);
  breadRow->setSpacing(0);
  strip_ = new QScrollArea;
  strip_->setObjectName(QStringLiteral("breadcrumb"));
  strip_->setFrameShape(QFrame::NoFrame);
  strip_->setWidgetResizable(true);
  strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip_->viewport()->installEventFilter(this);
  breadRow->addWidget(strip_, 1);
  const QColor iconColor = palette().color(QPalette::WindowText);
  auto* menu = new ActionIcon(*env_.theme, QString(), tabbar_icons::dropDown(iconColor), [this] { openLocationMenu(); },
                              kIconSize, kBarHeight - 4);
  menu->setObjectName(QStringLiteral("locationMenu"));
  menuButton_ = menu;
  breadRow->addWidget(menuButton_);
  layout->addWidget(bread_, 1);

  fieldRow_ = new QWidget;
  auto* fieldLayout = new QHBoxLayout(fieldRow_);
  fieldLayout->setContentsMargins(4, 0, 0, 0);
  auto* icon = new QLabel;
  fieldIcon_ = icon;
  fieldPicture_ = {.path = [state = env_.state] {
                     return state->locationStatus() == LocationStatus::fileSearchBar ? QStringLiteral("assets/search.svg")
                                                                                     : QStringLiteral("assets/folder.svg");
                   },
                   .size = QSize(kIconSize, kIconSize)};
  followPaletteAsset(icon, fieldPicture_);
  fieldLayout->addWidget(icon);
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("locationField"));
  field_->setFrame(false);
  field_->installEventFilter(this);
  fieldLayout->addWidget(field_, 1);
  layout->addWidget(fieldRow_, 1);
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (env_.state->locationStatus() == LocationStatus::fileSearchBar && env_.onSearchText) env_.onSearchText(text);
  });
  connect(field_, &QLineEdit::returnPressed, this, [this] {
    bridge::runLogged(env_.controller->openDirectory(field_->text()), "openDirectory");
  });

  auto* action = new QToolButton;
  action->setObjectName(QStringLiteral("locationAction"));
  action->setAutoRaise(true);
  action->setIconSize(QSize(kIconSize, kIconSize));
  connect(action, &QToolButton::clicked, this, [this] { onActionPressed(); });
  actionButton_ = action;
  actionPicture_ = {.path = [state = env_.state] {
                      return state->locationStatus() == LocationStatus::bread ? QStringLiteral("assets/search.svg")
                                                                              : QStringLiteral("assets/close.svg");
                    },
                    .size = QSize(kIconSize, kIconSize)};
  followPaletteAsset(action, actionPicture_);

  connect(env_.state, &FilePaneState::locationStatusChanged, this, [this] { rebuild(); });
  connect(env_.controller, &FileController::directoryChanged, this, [this] {
    rebuildBread();
    if (env_.state->locationStatus() == LocationStatus::pathLocation) rebuildField();
  });
  connect(env_.controller, &FileController::optionsChanged, this, [this] { rebuildBread(); });
  rebuild();
}

std::vector<QWidget*> LocationBar::segmentButtons() const {
  std::vector<QWidget*> buttons;
  if (stripContent_ == nullptr) return buttons;
  for (auto* button : stripContent_->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) buttons.push_back(button);
  return buttons;
}

void LocationBar::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  const bool bread = env_.state->locationStatus() == LocationStatus::bread;
  bread_->setVisible(bread);
  fieldRow_->setVisible(!bread);
  if (bread) {
    rebuildBread();
  } else {
    rebuildField();
  }
  updateActionButton();
}

void LocationBar::rebuildBread() {
  const bool isWindows = env_.controller->options().isWindows;
  const std::vector<BreadCrumbItem> items = getPathBreadCrumbItems(env_.controller->directory().path, isWindows);
  // Before the first listing there is nothing to show, not even the menu button.
  menuButton_->setVisible(!items.empty());
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      auto* separator = new QLabel;
      setAccessibleRole(separator, QAccessible::Separator);
      row->addWidget(separator);
      // In the text colour of the window the strip is in, also after a change of theme.
      followPalette(separator, QPalette::WindowText, [separator](const QColor& ink) { separator->setPixmap(chevronPixmap(ink)); });
    }
    QToolButton* button = flatButton(items[i].thisPc ? env_.translate(QStringLiteral("This PC")) : items[i].text);
    if (items[i].thisPc) {
      button->setIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
      button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    const QString target = joinSegments(items[i].segments, isWindows);
    connect(button, &QToolButton::clicked, this, [this, target] {
      bridge::runLogged(env_.controller->openDirectory(target), "openDirectory");
    });
    row->addWidget(button);
  }
  row->addStretch(1);
  strip_->setWidget(content);
  stripContent_ = content;
}

void LocationBar::rebuildField() {
  const bool search = env_.state->locationStatus() == LocationStatus::fileSearchBar;
  static_cast<QLabel*>(fieldIcon_)->setPixmap(paletteAssetPixmap(fieldIcon_, fieldPicture_));
  field_->setText(search ? env_.state->searchText() : env_.controller->directory().path);
  field_->setCursorPosition(field_->text().size());
  field_->setAccessibleName(search ? env_.translate(QStringLiteral("Search")) : env_.translate(QStringLiteral("Path")));
}

void LocationBar::updateActionButton() {
  auto* button = static_cast<QToolButton*>(actionButton_);
  button->setIcon(paletteAssetPixmap(button, actionPicture_));
  switch (env_.state->locationStatus()) {
    case LocationStatus::bread:
      button->setToolTip(env_.translate(QStringLiteral("Search")));
      button->setAccessibleName(env_.translate(QStringLiteral("Search")));
      button->setEnabled(true);
      break;
    case LocationStatus::pathLocation:
      button->setToolTip(QString());
      button->setEnabled(false);
      break;
    case LocationStatus::fileSearchBar:
      button->setToolTip(env_.translate(QStringLiteral("Clear")));
      button->setAccessibleName(env_.translate(QStringLiteral("Clear")));
      button->setEnabled(true);
      break;
  }
}

void LocationBar::onActionPressed() {
  FilePaneState& state = *env_.state;
  if (state.locationStatus() == LocationStatus::bread) {
    state.setLocationStatus(LocationStatus::fileSearchBar);
    QTimer::singleShot(0, field_, [field = field_] { field->setFocus(); });
  } else if (state.locationStatus() == LocationStatus::fileSearchBar) {
    if (env_.onSearchText) env_.onSearchText(QString());
    state.setLocationStatus(LocationStatus::bread);
  }
}

void LocationBar::toggleLocation() {
  FilePaneState& state = *env_.state;
  state.setLocationStatus(state.locationStatus() == LocationStatus::bread ? LocationStatus::pathLocation
                                                                          : LocationStatus::bread);
  QTimer::singleShot(0, this, [this] {
    if (env_.state->locationStatus() == LocationStatus::pathLocation) field_->setFocus();
  });
}

void LocationBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) toggleLocation();
}

bool LocationBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == strip_->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      toggleLocation();
      return true;
    }
    if (event->type() == QEvent::Wheel) {
      // A vertical wheel moves the strip sideways.
      QScrollBar* bar = strip_->horizontalScrollBar();
      bar->setValue(bar->value() + static_cast<QWheelEvent*>(event)->angleDelta().y() / 4);
      return true;
    }
  }
  if (watched == field_ && event->type() == QEvent::FocusOut) {
    vqx::log::get("App::file_manager")->debug("focus changed on local");
    if (env_.state->locationStatus() != LocationStatus::fileSearchBar) env_.state->setLocationStatus(LocationStatus::bread);
  }
  return QWidget::eventFilter(watched, event);
}

int LocationBar::prepareBreadCrumbEnd() {
  if (stripContent_ == nullptr) return 0;
  std::vector<int> starts;
  for (QWidget* segment : segmentButtons()) starts.push_back(segment->x());
  std::sort(starts.begin(), starts.end());
  const int view = strip_->viewport()->width();
  const int natural = stripContent_->sizeHint().width();
  const int end = breadCrumbRestingOffset(starts, natural, view);
  // The strip's empty tail takes what the view needs beyond the natural end to rest there.
  stripContent_->setMinimumWidth(std::max(natural, end + view));
  stripContent_->layout()->activate();
  return end;
}

void LocationBar::breadCrumbScrollToEnd() {
  QPointer<LocationBar> self(this);
  env_.clock.later(kScrollDelay, [self] {
    if (!self) return;
    const int end = self->prepareBreadCrumbEnd();
    QScrollBar* bar = self->strip_->horizontalScrollBar();
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(int(kScrollDelay.count()));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(end);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  });
}

void LocationBar::openLocationMenu() { bridge::runLogged(showLocationMenu(), "location menu"); }

QCoro::Task<void> LocationBar::showLocationMenu() {
  QPointer<LocationBar> self(this);
  FileController& controller = *env_.controller;
  const bool isWindows = controller.options().isWindows;
  auto open = [&controller](QString path) {
    return [&controller, path] { bridge::runLogged(controller.openDirectory(path), "openDirectory"); };
  };
  MenuEntries entries;
  const auto translate = env_.translate;
  if (isWindows) {
    entries.push_back(std::make_shared<MenuEntryButton>(
        [translate](const MenuTextStyle&) -> QWidget* { return buildWindowsThisPC(translate); }, open(kRoot)));
  } else {
    entries.push_back(std::make_shared<MenuEntryButton>(kRoot, open(kRoot)));
  }
  entries.push_back(std::make_shared<MenuEntryDivider>());
  if (isWindows) {
    OverlayDialogManager* dialogs = controller.isLocal() ? nullptr : env_.dialogs();
    const QString loading = dialogs != nullptr ? dialogs->showLoading(QStringLiteral("Waiting")) : QString();
    try {
      auto fetched = controller.fileFetcher().fetchDirectory(kRoot, controller.isLocal(), controller.options().showHidden);
      const FileDirectory drives = co_await std::move(fetched);
      for (const EntryPtr& drive : drives.entries) {
        const QString name = drive->name;
        entries.push_back(std::make_shared<MenuEntryButton>(
            [name](const MenuTextStyle&) -> QWidget* {
              auto* row = new QWidget;
              auto* layout = new QHBoxLayout(row);
              layout->setContentsMargins(0, 0, 0, 0);
              auto* icon = new QLabel;
              icon->setPixmap(QPixmap::fromImage(iconHardDrive().scaled(kIconSize, kIconSize, Qt::KeepAspectRatio,
                                                                         Qt::SmoothTransformation)));
              layout->addWidget(icon);
              layout->addWidget(new QLabel(name));
              return row;
            },
            open(name + QLatin1Char('\\'))));
      }
      entries.push_back(std::make_shared<MenuEntryDivider>());
    } catch (const std::exception& error) {
      logger()->error("buildBread fetchDirectory err={}", error.what());
    }
    if (!self) co_return;
    if (OverlayDialogManager* now = env_.dialogs(); now != nullptr && !loading.isEmpty()) now->dismissByTag(loading);
  }
  for (const auto& entry : entries) entry->dismissOnClicked = true;
  MenuConfig config;
  config.dividerHeight = kMenuDividerHeight;
  config.entryWidth = bread_->width();
  config.clock = env_.clock;
  QWidget* top = window();
  const QPoint anchor = bread_->mapTo(top, QPoint(0, bread_->height()));
  const QMarginsF position(anchor.x(), anchor.y(), top->width() - anchor.x() - bread_->width(), top->height() - anchor.y());
  MenuFuture closed = showMenu(top, buildMenuItems(entries, config), position, 4.0);
  co_await closed;
}

}  // namespace marovane::ui
