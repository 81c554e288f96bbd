#include "models/tab_controller/desktop_tab_controller.h"

#include <QPointer>
#include <chrono>

#include "models/tab_controller/tab_list_model.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {
// Lets the bar and the page view take in the new tab list before they move.
constexpr std::chrono::milliseconds kSettleViewsDelay{100};
}  // namespace

DesktopTabController::DesktopTabController(DesktopTabType tabType, bool selectionAlwaysReported, UiClock clock,
                                           QObject* parent)
    : QObject(parent),
      tabType_(tabType),
      selectionAlwaysReported_(selectionAlwaysReported),
      clock_(std::move(clock)),
      model_(new TabListModel(this)),
      state_{model_->items(), model_->selected(), {}, {}} {}

QAbstractItemModel* DesktopTabController::model() const { return model_; }

void DesktopTabController::add(TabInfo tab) {
  int index = model_->indexOf(tab.key);
  if (index < 0) {
    model_->append(std::move(tab));
    state_.scrollController.setItemCount(length());
    index = length() - 1;
  }
  try {
    jumpTo(index, false);
  } catch (const std::exception& error) {
    vqx::log::get("App::tab_controller")->error("Failed to jumpTo: {}", error.what());
  }
}

void DesktopTabController::remove(int index) {
  const int last = length() - 1;
  if (index < 0 || index > last) return;
  const QString key = state_.tabs[index].key;
  const int selected = state_.selected;
  // Removing the selected tab (unless it is the last) goes back to the first tab, not to a
  // neighbour; removing the last tab or one before the selection moves one to the left.
  const int next = (index == last || index < selected) ? std::max(selected - 1, 0) : 0;
  model_->removeAt(index);
  state_.scrollController.setItemCount(length());
  jumpTo(next);
  if (onRemoved) onRemoved(index, key);
}

bool DesktopTabController::jumpTo(int index, bool callOnSelected) {
  if (index < 0) return false;
  model_->select(index);
  clock_.later(kSettleViewsDelay, [self = QPointer<DesktopTabController>(this), index] {
    if (self) self->settleViewsOn(index);
  });
  if (!selectionAlwaysReported_ && !callOnSelected) return true;
  if (index < length() && onSelected) onSelected(state_.tabs[index].key);
  return true;
}

void DesktopTabController::settleViewsOn(int index) {
  if (state_.pageController.isAttached()) state_.pageController.jumpToPage(index);
  auto& scroll = state_.scrollController;
  scroll.setItemCount(length());
  if (scroll.isAttached() && index < scroll.itemCount()) scroll.scrollToItem(index);
}

bool DesktopTabController::jumpToByKey(const QString& key) { return jumpTo(model_->indexOf(key)); }

bool DesktopTabController::jumpToByKeyAndDisplay(const QString& key, int display, bool isCamera) {
  for (int i = 0; i < length(); ++i) {
    const TabInfo& tab = state_.tabs[i];
    if (tab.key != key) continue;
    auto* page = dynamic_cast<const SessionDisplayPage*>(tab.page.data());
    if (page == nullptr || page->isCameraPage() != isCamera) continue;
    if (page->currentDisplay() == display) return jumpTo(i);
  }
  return false;
}

void DesktopTabController::closeBy(const std::optional<QString>& key) {
  if (!key) {
    if (state_.selected >= length()) return;
    remove(state_.selected);
    return;
  }
  remove(model_->indexOf(*key));
}

void DesktopTabController::clear() { model_->clear(); }

bool DesktopTabController::move(int from, int to) { return model_->move(from, to); }

QWidget* DesktopTabController::widget(const QString& key) const {
  int index = model_->indexOf(key);
  return index < 0 ? nullptr : state_.tabs[index].page.data();
}

bool isIncomingOrOutgoingOnly(bridge::MarovaneImpl& bridge) {
  return valueOrLog(bridge.isIncomingOnly(), false) || valueOrLog(bridge.isOutgoingOnly(), false);
}

bool isInHomePage(const DesktopTabController* mainTabs) {
  return mainTabs != nullptr && mainTabs->state().selected == 0;
}

}  // namespace marovane::ui
