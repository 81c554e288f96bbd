#include "desktop/screen/relative_mouse_mode_hint.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>

#include "common/refresh_wrapper/refresh_wrapper.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/window_dialog_services.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

namespace {

// Orange tones of a warning.
const QColor kWarningText(0xE6, 0x7E, 0x22);
constexpr int kIconSize = 14;

}  // namespace

RelativeMouseModeHint::RelativeMouseModeHint(DesktopTabController& controller, WindowContext& context,
                                             QWidget* parent)
    : QWidget(parent), controller_(controller), context_(context) {
  setObjectName(QStringLiteral("relativeMouseModeHint"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#relativeMouseModeHint { background: rgba(230, 126, 34, 38); border: 1px solid "
                               "rgba(230, 126, 34, 115); border-radius: 4px; }"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  row->setSpacing(4);
  auto* icon = new QLabel(this);
  icon->setPixmap(tabbar_icons::mouse(kWarningText).pixmap(kIconSize, kIconSize));
  row->addWidget(icon);
  text_ = new QLabel(this);
  retranslate();
  text_->setObjectName(QStringLiteral("relativeMouseModeHintText"));
  QFont small = text_->font();
  small.setPointSizeF(11);
  text_->setFont(small);
  QPalette palette = text_->palette();
  palette.setColor(QPalette::WindowText, kWarningText);
  text_->setPalette(palette);
  row->addWidget(text_);

  QAbstractItemModel* tabs = controller.model();
  connect(tabs, &QAbstractItemModel::dataChanged, this, &RelativeMouseModeHint::refresh);
  connect(tabs, &QAbstractItemModel::rowsInserted, this, &RelativeMouseModeHint::refresh);
  connect(tabs, &QAbstractItemModel::rowsRemoved, this, &RelativeMouseModeHint::refresh);
  connect(tabs, &QAbstractItemModel::modelReset, this, &RelativeMouseModeHint::refresh);
  connect(&context.stateGlobal(), &StateGlobal::changed, this, &RelativeMouseModeHint::refresh);
  refresh();
}

bool RelativeMouseModeHint::shouldShow() const {
  const DesktopTabState& state = controller_.state();
  if (state.tabs.isEmpty() || state.selected < 0 || state.selected >= state.tabs.size()) return false;
  const auto* page = qobject_cast<const RemotePage*>(state.tabs.at(state.selected).page.data());
  if (page == nullptr) return false;
  return context_.stateGlobal().relativeMouseModes().value(page->id(), false);
}

void RelativeMouseModeHint::refresh() { setVisible(shouldShow()); }

void RelativeMouseModeHint::retranslate() {
  text_->setText(windowDialogServices(context_).translate(QStringLiteral("rel-mouse-exit-{Cmd+G}-tip")));
}

bool RelativeMouseModeHint::event(QEvent* event) {
  // A language change rebuilds the window.
  if (event->type() == RefreshWrapper::rebuildEventType()) retranslate();
  return QWidget::event(event);
}

}  // namespace marovane::ui
