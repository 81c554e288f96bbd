#include "desktop/pages/desktop_setting_page/desktop_setting_page.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "base/accessible_role.h"
#include "base/observable_values.h"
#include "common/options/remote_input_block.h"
#include "common/options/small_helpers.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/view_elements/remote_block.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "desktop/pages/desktop_setting_page/settings_icons.h"
#include "desktop/pages/desktop_setting_page/settings_tab_pages.h"
#include "desktop/screen/desktop_tab_page.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/state_global/state_global.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

namespace {

constexpr int kColumnWidth = 200;
constexpr int kHeaderHeight = 62;
constexpr int kEntryHeight = 42;
constexpr int kBarWidth = 4;
constexpr int kIconSize = 20;
constexpr int kLabelPx = 15;

std::optional<int> positionOf(const std::vector<SettingsTabKey>& keys, SettingsTabKey key) {
  const auto it = std::find(keys.begin(), keys.end(), key);
  if (it == keys.end()) return std::nullopt;
  return int(it - keys.begin());
}

}  // namespace

SettingsTabEntry::SettingsTabEntry(SettingsEnv& env, const SettingsTabInfo& info, bool selected, QWidget* parent)
    : QWidget(parent), env_(env), info_(info), selected_(selected) {
  setObjectName(QStringLiteral("settingsTab_") + info.label);
  setFixedSize(kColumnWidth, kEntryHeight);
  setCursor(Qt::PointingHandCursor);
  setAccessibleRole(this, QAccessible::PageTab);
  retranslate();
  setAccessibleChecked(this, selected_);
  onRebuild(this, [this] { retranslate(); });
}

void SettingsTabEntry::retranslate() {
  label_ = env_.tr(info_.label);
  setAccessibleName(label_);
  update();
}

void SettingsTabEntry::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  setAccessibleChecked(this, selected_);
  update();
}

void SettingsTabEntry::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto& theme = env_.context.theme().current();
  const QColor colour = selected_ ? theme.accent : theme.palette.color(QPalette::WindowText);
  if (selected_) painter.fillRect(QRect(0, 0, kBarWidth, height()), theme.accent);
  const QIcon icon = settings_icons::icon(selected_ ? info_.selectedIcon : info_.unselectedIcon, colour);
  const int x = kBarWidth + 12;
  icon.paint(&painter, QRect(x, (height() - kIconSize) / 2, kIconSize, kIconSize));
  QFont font = painter.font();
  font.setPixelSize(kLabelPx);
  painter.setFont(font);
  painter.setPen(colour);
  const QRect text(x + kIconSize + 10, 0, width() - x - kIconSize - 14, height());
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(label_, Qt::ElideRight, text.width()));
}

void SettingsTabEntry::mousePressEvent(QMouseEvent* event) { event->accept(); }

void SettingsTabEntry::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT tapped(info_.key);
}

DesktopSettingPage::DesktopSettingPage(WindowContext& context, std::optional<SettingsTabKey> initialPage,
                                       QWidget* parent)
    : QWidget(parent), context_(context), env_(std::make_shared<SettingsEnv>(context)), keys_(tabKeys(context)) {
  setObjectName(QStringLiteral("DesktopSettingPage"));
  const int start = initialPage ? positionOf(keys_, *initialPage).value_or(0) : 0;
  selected_ = std::make_shared<SelectedSettingsTab>(keys_.at(std::size_t(start)));
  controller_ = std::make_shared<SettingPageController>(start);
  blocked_ = std::make_shared<ObservableFlag>(false);
  context_.registry().put(selected_, QLatin1String(kSettingPageTabKeyTag));
  context_.registry().put(controller_, QLatin1String(kSettingPageControllerTag));
  env_->pushPage = [this](QWidget* page) { pushPage(page); };
  env_->popPage = [this] { popPage(); };

  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("settingsRow"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  line->addWidget(buildColumn());
  auto* divider = new QFrame(row);
  divider->setObjectName(QStringLiteral("settingsDivider"));
  divider->setFixedWidth(1);
  divider->setStyleSheet(QStringLiteral("background: rgba(0,0,0,30);"));
  line->addWidget(divider);
  tabPages_ = new QStackedWidget(row);
  tabPages_->setObjectName(QStringLiteral("settingsTabPages"));
  for (SettingsTabKey key : keys_) tabPages_->addWidget(buildSettingsTabPage(key, env_));
  tabPages_->setCurrentIndex(start);
  line->addWidget(tabPages_, 1);

  // Dimmed and inert while watched (the video block); inert while remote input moves the pointer.
  videoBlocker_ = new InputBlocker(row, false, true);
  bridge::MarovaneImpl* core = &env_->bridge;
  RemoteBlock* remote =
      buildRemoteBlock(blocked_, videoBlocker_, false,
                       remoteMouseProbe(env_->bridge, context_.clock(), [core] { return canBeBlocked(*core); }));
  stack_ = new QStackedWidget(this);
  stack_->addWidget(remote);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(controller_.get(), &SettingPageController::pageChanged, this, &DesktopSettingPage::followPage);
  connect(selected_.get(), &SelectedSettingsTab::changed, this, [this](SettingsTabKey key) {
    for (SettingsTabEntry* entry : entries_) entry->setSelected(entry->key() == key);
  });
  connect(&context_.stateGlobal(), &StateGlobal::changed, this, &DesktopSettingPage::updateVideoBlock);

  std::weak_ptr<int> alive = alive_;
  refresh_ = periodic_immediate(context_.clock(), clockPeriodicTimers(context_.clock()), kRefreshInterval,
                                [this, alive]() -> QCoro::Task<void> {
                                  if (alive.lock()) bridge::runLogged(refreshBlockable(), "settings page refresh");
                                  co_return;
                                });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { didChangeAppLifecycleState(state); });
  }
}

DesktopSettingPage::~DesktopSettingPage() {
  refresh_.reset();
  WindowRegistry& registry = context_.registry();
  if (registry.find<SettingPageController>(QLatin1String(kSettingPageControllerTag)) == controller_) {
    registry.remove<SettingPageController>(QLatin1String(kSettingPageControllerTag));
  }
  if (registry.find<SelectedSettingsTab>(QLatin1String(kSettingPageTabKeyTag)) == selected_) {
    registry.remove<SelectedSettingsTab>(QLatin1String(kSettingPageTabKeyTag));
  }
}

QWidget* DesktopSettingPage::buildColumn() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("settingsColumn"));
  column->setFixedWidth(kColumnWidth);
  auto* stack = new QVBoxLayout(column);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  auto* header = new QLabel(column);
  header->setObjectName(QStringLiteral("settingsHeader"));
  header->setFixedHeight(kHeaderHeight);
  header->setContentsMargins(20, 0, 0, 0);
  QFont font = header->font();
  font.setPixelSize(22);
  font.setWeight(QFont::DemiBold);
  header->setFont(font);
  showTranslated(header, QStringLiteral("Settings"), [env = env_](const QString& text) { return env->tr(text); });
  stack->addWidget(header);

  auto* scroll = new QScrollArea(column);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  auto* list = new QWidget(scroll);
  list->setObjectName(QStringLiteral("settingsTabList"));
  setAccessibleRole(list, QAccessible::PageTabList);
  auto* entries = new QVBoxLayout(list);
  entries->setContentsMargins(0, 0, 0, 0);
  entries->setSpacing(0);
  for (SettingsTabKey key : keys_) {
    auto* entry = new SettingsTabEntry(*env_, settingsTabInfo(key), key == selected_->value(), list);
    connect(entry, &SettingsTabEntry::tapped, this, &DesktopSettingPage::onTap);
    entries->addWidget(entry);
    entries_.push_back(entry);
  }
  entries->addStretch(1);
  scroll->setWidget(list);
  stack->addWidget(scroll, 1);
  return column;
}

void DesktopSettingPage::onTap(SettingsTabKey key) {
  if (key != selected_->value()) {
    const std::optional<int> position = positionOf(keys_, key);
    if (!position) return;
    controller_->jumpToPage(*position);
  }
  selected_->set(key);
}

void DesktopSettingPage::followPage(int page) {
  if (page < 0 || page >= int(keys_.size())) return;
  tabPages_->setCurrentIndex(page);
  selected_->set(keys_.at(std::size_t(page)));
}

SettingsTabKey DesktopSettingPage::selectedTab() const { return selected_->value(); }
int DesktopSettingPage::currentPage() const { return tabPages_->currentIndex(); }

QWidget* DesktopSettingPage::tabPage(SettingsTabKey key) const {
  const std::optional<int> position = positionOf(keys_, key);
  return position ? tabPages_->widget(*position) : nullptr;
}

SettingsTabEntry* DesktopSettingPage::tabEntry(SettingsTabKey key) const {
  for (SettingsTabEntry* entry : entries_) {
    if (entry->key() == key) return entry;
  }
  return nullptr;
}

bool DesktopSettingPage::blocked() const { return blocked_->value(); }
bool DesktopSettingPage::videoBlocked() const { return videoBlocker_->isBlocked(); }

void DesktopSettingPage::updateVideoBlock() {
  videoBlocker_->setBlocked(blockable_ && context_.stateGlobal().videoConnCount() > 0);
}

QCoro::Task<void> DesktopSettingPage::refreshBlockable() {
  std::weak_ptr<int> alive = alive_;
  bridge::MarovaneImpl& core = env_->bridge;
  QCoro::Task<bool> asked = canBeBlocked(core);
  const bool answer = co_await std::move(asked);
  if (!alive.lock()) co_return;
  blockable_ = answer;
  updateVideoBlock();
}

void DesktopSettingPage::didChangeAppLifecycleState(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive) return;
  bridge::MarovaneImpl* core = &env_->bridge;
  std::weak_ptr<ObservableFlag> flag = blocked_;
  bridge::runLogged(shouldBeBlocked(
                        *core, context_.clock(),
                        [flag](bool blocked) {
                          if (auto held = flag.lock()) held->set(blocked);
                        },
                        [core] { return canBeBlocked(*core); }),
                    "shouldBeBlocked");
}

void DesktopSettingPage::pushPage(QWidget* page) {
  stack_->addWidget(page);
  stack_->setCurrentWidget(page);
}

void DesktopSettingPage::popPage() {
  if (stack_->count() <= 1) return;
  QWidget* top = stack_->widget(stack_->count() - 1);
  stack_->removeWidget(top);
  top->hide();
  top->deleteLater();
  stack_->setCurrentIndex(stack_->count() - 1);
}

void DesktopSettingPage::switch2page(WindowContext& context, SettingsTabKey key) {
  try {
    const std::vector<SettingsTabKey>& keys = tabKeys(context);
    const std::optional<int> position = positionOf(keys, key);
    if (!position) return;
    auto controller = context.registry().find<SettingPageController>(QLatin1String(kSettingPageControllerTag));
    auto selected = context.registry().find<SelectedSettingsTab>(QLatin1String(kSettingPageTabKeyTag));
    DesktopTabPage::onAddSetting(context, key);
    if (controller && selected) {
      selected->set(key);
      controller->jumpToPage(*position);
    }
  } catch (const std::exception& error) {
    vqx::log::get("App::settings")->debug("switch2page: {}", error.what());
  }
}

}  // namespace marovane::ui
