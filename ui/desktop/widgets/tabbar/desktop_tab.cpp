#include "desktop/widgets/tabbar/desktop_tab.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <chrono>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/window_context/window_context.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "models/tab_controller/tab_list_model.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/bar_gestures.h"
#include "desktop/widgets/tabbar/right_menu.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/tabbar/tab_bar_rules.h"
#include "desktop/widgets/tabbar/tab_dropdown_item.h"
#include "desktop/widgets/tabbar/tab_item.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "models/state_global/state_global.h"
#include "orlena_theme/my_theme.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {
using namespace std::chrono_literals;
// Room for the system's window buttons at the left of the bar.
constexpr int kWindowButtonsSpace = 78;
constexpr int kActionPanelGap = 10;
constexpr auto kWheelDebounce = 50ms;
constexpr int kWheelAnimationMs = 200;
constexpr double kWheelFactor = 2.5;
}  // namespace

DesktopTab::DesktopTab(DesktopTabController& controller, WindowContext& context, DesktopTabOptions options,
                       QWidget* parent)
    : QWidget(parent), controller_(controller), context_(context), options_(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("tabBar"));
  bar_->setFixedHeight(tabHeight(controller.tabType()));
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addSpacing(kWindowButtonsSpace);

  scroll_ = new QScrollArea(bar_);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(false);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->viewport()->installEventFilter(this);
  strip_ = new QWidget;
  strip_->setAutoFillBackground(false);
  stripLayout_ = new QHBoxLayout(strip_);
  stripLayout_->setContentsMargins(0, 0, 0, 0);
  stripLayout_->setSpacing(0);
  stripLayout_->setSizeConstraint(QLayout::SetFixedSize);
  scroll_->setWidget(strip_);
  strip_->installEventFilter(this);
  row->addWidget(scroll_, 1);
  row->addSpacing(kActionPanelGap);

  // The action panel: the drop-down of hidden tabs, then the window's own control.
  dropdown_ = new ActionIcon(context.theme(), QString(), tabbar_icons::dropDown(Qt::black), [] {}, 12, 27, bar_);
  dropdown_->setObjectName(QStringLiteral("tabDropDown"));
  dropdown_->onPress = [this](QPoint pos) { dropdownPressPos_ = pos; };
  connect(dropdown_, &QToolButton::released, this, [this] { openDropdown(dropdownPressPos_); });
  row->addWidget(dropdown_);
  if (options_.tail != nullptr) {
    options_.tail->setParent(bar_);
    row->addWidget(options_.tail);
  }
  column->addWidget(bar_);

  barLine_ = new QWidget(this);
  barLine_->setFixedHeight(1);
  barLine_->setAutoFillBackground(true);
  const bool lineBelow =
      controller.tabType() == DesktopTabType::main || controller.tabType() == DesktopTabType::install;
  barLine_->setVisible(lineBelow);
  column->addWidget(barLine_);

  pages_ = new QStackedWidget(this);
  if (controller.tabType() == DesktopTabType::remoteScreen || controller.tabType() == DesktopTabType::viewCamera) {
    pages_->setStyleSheet(QStringLiteral("QStackedWidget { background: black; }"));
  }
  column->addWidget(options_.pageAreaBuilder ? options_.pageAreaBuilder(pages_) : pages_, 1);

  connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    controller_.state().scrollController.setOffset(value);
    updateVisibility();
  });
  controller_.state().scrollController.animateTo = [this](double target, std::chrono::milliseconds duration,
                                                          const QEasingCurve& curve) {
    auto* animation = new QPropertyAnimation(scroll_->horizontalScrollBar(), "value", this);
    animation->setDuration(int(duration.count()));
    animation->setEasingCurve(curve);
    animation->setEndValue(int(target));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  };
  liveController_ = &controller_;
  controller_.state().pageController.attach();
  controller_.state().pageController.onJump = [this](int page) {
    if (page >= 0 && page < pages_->count()) pages_->setCurrentIndex(page);
  };
  frame_ = new WindowFrameHandler(controller_, context_,
                                  {.showMaximize = options_.showMaximize,
                                   .onWindowCloseButton = options_.onWindowCloseButton},
                                  this);
  connect(frame_, &WindowFrameHandler::rebuildRequested, this, &DesktopTab::restyle);
  // Everything of the bar but the action panel drags the window and takes the double tap.
  gestures_ = new BarGestures(this);
  gestures_->onDragStart = [this] { frame_->startDragging(); };
  gestures_->onDragEnd = [this] { frame_->setMovable(); };
  gestures_->onTap = [this] { frame_->onBarTap(); };
  bar_->installEventFilter(gestures_);

  QAbstractItemModel* model = controller_.model();
  connect(model, &QAbstractItemModel::rowsInserted, this, &DesktopTab::onRowsInserted);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &DesktopTab::onRowsRemoved);
  connect(model, &QAbstractItemModel::rowsMoved, this, &DesktopTab::onRowsMoved);
  connect(model, &QAbstractItemModel::dataChanged, this, &DesktopTab::onDataChanged);
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    rebuildTabs();
    afterRowsChanged();
  });
  connect(&context.stateGlobal(), &StateGlobal::changed, this, &DesktopTab::updateBarVisibility);
  connect(&context.theme(), &MyTheme::themeChanged, this, &DesktopTab::restyle);
  // A new language: the labels are translated again; the tabs themselves stay.
  onRebuild(this, [this] {
    refreshItems(0, int(items_.size()) - 1);
    layoutStrip();
    restyle();
  });
  rebuildTabs();
  afterRowsChanged();
  restyle();
}

DesktopTab::~DesktopTab() {
  // The pages going with the bar close their sessions, which may change the window's state.
  disconnect(&context_.stateGlobal(), nullptr, this, nullptr);
  if (liveController_) {
    DesktopTabState& state = liveController_->state();
    state.pageController.onJump = nullptr;
    state.pageController.detach();
    state.scrollController.animateTo = nullptr;
  }
}

QString DesktopTab::labelOf(int index) const {
  const QString label = controller_.model()->index(index, 0).data(TabListModel::LabelRole).toString();
  if (options_.labelGetter) return options_.labelGetter(label);
  if (controller_.tabType() == DesktopTabType::main && options_.translate) return options_.translate(label);
  return label;
}

std::optional<QIcon> DesktopTab::iconOf(int index) const {
  const QVariant icon = controller_.model()->index(index, 0).data(Qt::DecorationRole);
  if (!icon.isValid()) return std::nullopt;
  return icon.value<QIcon>();
}

void DesktopTab::onRowsInserted(const QModelIndex&, int first, int last) {
  if (itemsFollowRows()) {
    for (int row = first; row <= last; ++row) insertItem(row);
    refreshItems(first - 1, first - 1);  // its divider depends on the next tab
  }
  afterRowsChanged();
}

void DesktopTab::onRowsRemoved(const QModelIndex&, int first, int last) {
  if (itemsFollowRows()) {
    for (int row = last; row >= first; --row) dropItem(row);
    refreshItems(first - 1, first - 1);
  }
  afterRowsChanged();
}

void DesktopTab::onRowsMoved(const QModelIndex&, int first, int last, const QModelIndex&, int row) {
  if (itemsShown_) {
    const int count = last - first + 1;
    // `row` counts the rows before the move; `to` is where the first moved row is now.
    const int to = row > last ? row - count : row;
    const QList<TabItem*> moving = items_.mid(first, count);
    items_.remove(first, count);
    for (TabItem* item : moving) stripLayout_->removeWidget(item);
    for (int i = 0; i < count; ++i) {
      items_.insert(to + i, moving[i]);
      stripLayout_->insertWidget(to + i, moving[i]);
    }
    // Dividers depend on the next tab: around the gap left behind and around the new place.
    refreshItems(first - 1, first);
    refreshItems(to - 1, to + count - 1);
  }
  afterRowsChanged();
}

void DesktopTab::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  if (itemsShown_) {
    refreshItems(topLeft.row() - 1, bottomRight.row());
    layoutStrip();
  }
  if (roles.isEmpty() || roles.contains(TabListModel::SelectedRole)) showSelectedPage();
  updateVisibility();
}

bool DesktopTab::itemsFollowRows() {
  const bool show = !isHideSingleItem(controller_.tabType(), controller_.length());
  if (show == itemsShown_) return show;
  rebuildTabs();
  return false;
}

void DesktopTab::rebuildTabs() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  for (int row = int(items_.size()) - 1; row >= 0; --row) dropItem(row);
  itemsShown_ = !isHideSingleItem(controller_.tabType(), controller_.length());
  if (!itemsShown_) return;
  for (int row = 0; row < controller_.length(); ++row) insertItem(row);
}

void DesktopTab::dropItem(int row) {
  TabItem* item = items_.takeAt(row);
  stripLayout_->removeWidget(item);
  item->hide();
  // Later: the press on its own close button may still be running.
  item->deleteLater();
}

void DesktopTab::refreshItems(int first, int last) {
  const int selected = controller_.state().selected;
  for (int row = std::max(first, 0); row <= std::min(last, int(items_.size()) - 1); ++row) {
    TabItem::Look look;
    look.height = tabHeight(controller_.tabType());
    look.maxLabelWidth = options_.maxLabelWidth;
    look.tooltip = controller_.tabType() != DesktopTabType::main;
    look.divider = hasDividerAfter(row, selected);
    look.selected = row == selected;
    look.selectedBorderColor = options_.selectedBorderColor;
    items_.at(row)->setContent(labelOf(row), iconOf(row), look);
  }
}

void DesktopTab::afterRowsChanged() {
  controller_.state().scrollController.setItemCount(controller_.length());
  layoutStrip();
  syncPages();
  updateVisibility();
}

void DesktopTab::layoutStrip() {
  stripLayout_->activate();
  strip_->adjustSize();
}

// Colours are read when painting: a new theme or window state repaints, the tabs stay.
void DesktopTab::restyle() {
  QPalette linePalette = barLine_->palette();
  linePalette.setColor(QPalette::Window, context_.theme().current().tabbar.dividerColor);
  barLine_->setPalette(linePalette);
  for (TabItem* item : std::as_const(items_)) item->update();
  updateBarVisibility();
  updateVisibility();
}

void DesktopTab::insertItem(int row) {
  const QModelIndex index = controller_.model()->index(row, 0);
  const QString key = index.data(TabListModel::KeyRole).toString();
  auto* item = new TabItem(context_.theme(), key, index.data(TabListModel::ClosableRole).toBool(), strip_);
  item->onTap = [this, key] {
    for (int j = 0; j < controller_.length(); ++j) {
      if (controller_.state().tabs.at(j).key != key) continue;
      auto onTap = controller_.state().tabs.at(j).onTap;
      controller_.jumpTo(j, true);
      if (onTap) onTap();
      return;
    }
  };
  item->onClose = [this, key] {
    for (int j = 0; j < controller_.length(); ++j) {
      if (controller_.state().tabs.at(j).key != key) continue;
      auto onClose = controller_.state().tabs.at(j).onCloseButton;
      if (onClose) {
        onClose();
      } else {
        controller_.remove(j);
      }
      return;
    }
  };
  if (options_.tabMenuBuilder) {
    item->onSecondaryPress = [this, key](QPoint pos) {
      showRightMenu([this, key] { return options_.tabMenuBuilder(key); }, pos, context_.clock());
    };
  }
  if (options_.decorateTab) options_.decorateTab(*item);
  gestures_->watchDragOnly(item);
  stripLayout_->insertWidget(row, item);
  items_.insert(row, item);
  refreshItems(row, row);
}

void DesktopTab::syncPages() {
  const auto& tabs = controller_.state().tabs;
  // Pages that left the controller go with their tab.
  for (int i = pages_->count() - 1; i >= 0; --i) {
    QWidget* page = pages_->widget(i);
    const bool kept = std::any_of(tabs.begin(), tabs.end(), [page](const TabInfo& t) { return t.page == page; });
    if (!kept) {
      pages_->removeWidget(page);
      page->deleteLater();
    }
  }
  for (int i = 0; i < tabs.size(); ++i) {
    QWidget* page = tabs.at(i).page;
    if (page == nullptr) continue;
    if (pages_->indexOf(page) != i) pages_->insertWidget(i, page);
  }
  showSelectedPage();
}

void DesktopTab::showSelectedPage() {
  const auto& tabs = controller_.state().tabs;
  const int selected = controller_.state().selected;
  if (selected >= 0 && selected < tabs.size() && tabs.at(selected).page != nullptr) {
    pages_->setCurrentWidget(tabs.at(selected).page);
  }
}

void DesktopTab::updateBarVisibility() {
  const bool show = context_.stateGlobal().showTabBar();
  bar_->setVisible(show);
  barLine_->setVisible(show && (controller_.tabType() == DesktopTabType::main ||
                                controller_.tabType() == DesktopTabType::install));
}

void DesktopTab::updateVisibility() {
  QStringList existing;
  for (const TabInfo& tab : controller_.state().tabs) existing.append(tab.key);
  const QRect view = scroll_->viewport()->rect();
  const int offset = scroll_->horizontalScrollBar()->value();
  controller_.state().scrollController.attach(view.width(), scroll_->horizontalScrollBar()->maximum());
  for (TabItem* item : std::as_const(items_)) {
    const QRect geometry = item->geometry().translated(-offset, 0);
    const int visible = std::max(0, std::min(geometry.right(), view.right()) - std::max(geometry.left(), view.left()) + 1);
    const double fraction = geometry.width() > 0 ? double(visible) / geometry.width() : 0.0;
    updateInvisibleTabKeys(invisibleTabKeys_, item->key(), fraction, existing);
  }
  dropdown_->setVisible(dropdownShown());
}

QStringList DesktopTab::existingInvisibleTab() const {
  QStringList keys;
  for (const QString& key : invisibleTabKeys_) {
    const auto& tabs = controller_.state().tabs;
    if (std::any_of(tabs.begin(), tabs.end(), [&key](const TabInfo& t) { return t.key == key; })) keys.append(key);
  }
  return keys;
}

bool DesktopTab::dropdownShown() const {
  return showTabDropdown(controller_.tabType(), controller_.length()) && !existingInvisibleTab().isEmpty();
}

QStringList DesktopTab::dropdownItemTexts() const {
  QStringList texts;
  const QStringList hidden = existingInvisibleTab();
  for (int i = 0; i < controller_.length(); ++i) {
    if (hidden.contains(controller_.state().tabs.at(i).key)) texts.append(dropdownItemText(i, labelOf(i)));
  }
  return texts;
}

PopupMenuRoute* DesktopTab::openDropdown(QPoint globalPos) {
  std::vector<QWidget*> items;
  const QStringList hidden = existingInvisibleTab();
  for (int i = 0; i < controller_.length(); ++i) {
    const TabInfo& tab = controller_.state().tabs.at(i);
    if (!hidden.contains(tab.key)) continue;
    const QString key = tab.key;
    items.push_back(new TabDropdownItem(dropdownItemText(i, labelOf(i)), [this, key] { controller_.jumpToByKey(key); },
                                       tab.onCloseButton));
  }
  QWidget* overlay = window();
  const QPointF at = overlay->mapFromGlobal(QPointF(globalPos));
  const QMarginsF position(at.x(), at.y(), overlay->width() - at.x(), overlay->height() - at.y());
  return new PopupMenuRoute(overlay, std::move(items), position, MenuPanel::kDefaultElevation);
}

void DesktopTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateVisibility();
}

bool DesktopTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == strip_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) updateVisibility();
  if (watched == scroll_->viewport()) {
    if (event->type() == QEvent::Resize) updateVisibility();
    if (event->type() == QEvent::Wheel && scroll_->horizontalScrollBar()->maximum() > 0) {
      pendingWheelDelta_ = static_cast<QWheelEvent*>(event)->angleDelta().y();
      const int generation = ++wheelGeneration_;
      QPointer<DesktopTab> self(this);
      context_.clock().later(kWheelDebounce, [self, generation] {
        if (!self || generation != self->wheelGeneration_) return;
        QScrollBar* bar = self->scroll_->horizontalScrollBar();
        auto* animation = new QPropertyAnimation(bar, "value", self);
        animation->setDuration(kWheelAnimationMs);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setEndValue(int(bar->value() - kWheelFactor * self->pendingWheelDelta_ / 8.0));
        animation->start(QAbstractAnimation::DeleteWhenStopped);
      });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace marovane::ui
