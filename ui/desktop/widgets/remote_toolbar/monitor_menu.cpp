#include "desktop/widgets/remote_toolbar/monitor_menu.h"

#include <QBoxLayout>
#include <QPainter>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/remote_toolbar/global_monitors_picture.h"
#include "desktop/widgets/remote_toolbar/monitor_cycle.h"
#include "desktop/widgets/remote_toolbar/toolbar_icons.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "desktop/widgets/remote_toolbar/toolbar_theme.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

// The screen picture with the display's number over it.
class ScreenNumber : public QWidget {
 public:
  ScreenNumber(int number, bool current) : number_(number), current_(current) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int side = std::min({width(), height(), 32});
    const QPointF corner((width() - side) / 2.0, (height() - side) / 2.0);
    painter.drawPixmap(corner, toolbarIcon(QStringLiteral("assets/screen.svg"), Qt::white, side, devicePixelRatioF()));
    QFont font = painter.font();
    font.setPointSize(12);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(current_ ? toolbar_theme::accent() : toolbar_theme::inactiveColor());
    // The number sits on the white face of the screen, in the picture's own grid.
    const double unit = side / 24.0;
    const QRectF face(corner.x() + 3 * unit, corner.y() + 4 * unit, 18 * unit, 12 * unit);
    painter.drawText(face, Qt::AlignCenter, QString::number(number_));
  }

 private:
  int number_;
  bool current_;
};

// A menu entry that is a widget of its own rather than a pressable row. The widget is made with
// the entry's close, which a choice inside it runs first, as a pressed row closes its menu.
class WidgetEntry : public MenuEntryBase, public std::enable_shared_from_this<WidgetEntry> {
 public:
  using Close = std::function<void(QWidget* from)>;
  explicit WidgetEntry(std::function<QWidget*(Close close)> make) : make_(std::move(make)) { dismissOnClicked = true; }
  std::vector<QWidget*> build(const MenuConfig&, const MenuHost& host) override {
    return {make_([entry = shared_from_this(), host](QWidget* from) { entry->tryPop(host, from); })};
  }

 private:
  std::function<QWidget*(Close)> make_;
};

QBoxLayout::Direction directionAlong(ToolbarEdge edge) {
  // A quarter turn at the left edge puts the first button on top; three quarters at the right
  // put it at the bottom.
  switch (edge) {
    case ToolbarEdge::left:
      return QBoxLayout::TopToBottom;
    case ToolbarEdge::right:
      return QBoxLayout::BottomToTop;
    default:
      return QBoxLayout::LeftToRight;
  }
}

int currentDisplayOf(FFI& ffi, const QString& peerId) {
  if (auto* state = findIfPresent<CurrentDisplayState>(ffi.context().registry(), peerId)) return state->value();
  return ffi.ffiModel().pi().currentDisplay;
}

}  // namespace

MonitorList::MonitorList(std::weak_ptr<FFI> ffi, QString peerId, bool isInToolbar, Translator translate,
                         QWidget* parent)
    : QWidget(parent),
      ffi_(std::move(ffi)),
      peerId_(std::move(peerId)),
      isInToolbar_(isInToolbar),
      translate_(std::move(translate)),
      layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  if (auto f = ffi_.lock()) {
    if (auto* shown = findIfPresent<CurrentDisplayState>(f->context().registry(), peerId_))
      connect(shown, &ObservableInt::changed, this, [this, shown] { refresh(shown->value()); });
  }
}

void MonitorList::setDirection(ToolbarEdge edge) { layout_->setDirection(directionAlong(edge)); }

void MonitorList::choose() {
  // The menu goes later in the loop, so the list and its buttons outlive this press.
  if (onChosen_) onChosen_(this);
}

void MonitorList::refresh(int current) {
  for (IconMenuButton* button : buttons_) {
    layout_->removeWidget(button);
    button->deleteLater();
  }
  buttons_.clear();
  auto f = ffi_.lock();
  if (!f) return;
  const auto& pi = f->ffiModel().pi();
  const int count = static_cast<int>(pi.displays().size());
  for (int i = 0; i < count; ++i) buttons_.push_back(displayButton(i, current));
  if (pi.isSupportMultiUiSession && count > 1) buttons_.push_back(allDisplaysButton(current));
  for (IconMenuButton* button : buttons_) layout_->addWidget(button);
}

IconMenuButton* MonitorList::displayButton(int index, int current) {
  const bool shown = index == current;
  auto* content = new ScreenNumber(index + 1, shown);
  IconMenuLook look{.icon = content,
                    .tooltip = isInToolbar_ ? QString() : translate_(QStringLiteral("#{%1} monitor").arg(index + 1)),
                    .color = shown ? toolbar_theme::accent() : toolbar_theme::inactiveColor(),
                    .hoverColor = shown ? toolbar_theme::accent() : toolbar_theme::hoverInactiveColor(),
                    .onPressed = [this, ffi = ffi_, id = peerId_, index, inToolbar = isInToolbar_] {
                      choose();
                      if (auto f = ffi.lock()) onMonitorPressed(*f, id, index, inToolbar);
                    }};
  if (!isInToolbar_) {
    look.hMargin = 6;
    look.vMargin = 12;
  }
  return new IconMenuButton(std::move(look), this);
}

IconMenuButton* MonitorList::allDisplaysButton(int current) {
  const bool shown = current == -1;
  auto* picture = new GlobalMonitorsPicture(ffi_, toolbar_theme::accent());
  const int width = picture->refresh(current);
  IconMenuLook look{.icon = picture,
                    .tooltip = isInToolbar_ ? QString() : translate_(QStringLiteral("All monitors")),
                    .color = shown ? toolbar_theme::accent() : toolbar_theme::inactiveColor(),
                    .hoverColor = shown ? toolbar_theme::accent() : toolbar_theme::hoverInactiveColor(),
                    .onPressed = [this, ffi = ffi_, id = peerId_, inToolbar = isInToolbar_] {
                      choose();
                      if (auto f = ffi.lock()) onMonitorPressed(*f, id, -1, inToolbar);
                    },
                    .width = width};
  if (!isInToolbar_) {
    look.hMargin = 6;
    look.vMargin = 12;
  }
  return new IconMenuButton(std::move(look), this);
}

MonitorMenu::MonitorMenu(std::weak_ptr<FFI> ffi, QString peerId, Translator translate, ToolbarEdge edge,
                         QWidget* parent)
    : QWidget(parent),
      ffi_(ffi),
      peerId_(std::move(peerId)),
      translate_(std::move(translate)),
      edge_(edge),
      layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)),
      row_(new MonitorList(ffi, peerId_, true, translate_, this)),
      picture_(new GlobalMonitorsPicture(ffi, QColor::fromRgba(0x61000000))) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  submenu_ = new IconSubmenuButton(
      ffi,
      [weak = ffi_, id = peerId_, tr = translate_]() -> QCoro::Task<MenuEntries> {
        MenuEntries entries;
        auto f = weak.lock();
        if (!f) co_return entries;
        const int current = currentDisplayOf(*f, id);
        entries.push_back(std::make_shared<WidgetEntry>([weak, id, tr, current](WidgetEntry::Close close) {
          auto* list = new MonitorList(weak, id, false, tr);
          list->setContentsMargins(6, 0, 6, 0);
          list->setOnChosen(std::move(close));
          list->refresh(current);
          return list;
        }));
        if (f->ffiModel().pi().isSupportMultiUiSession) {
          entries.push_back(std::make_shared<MenuEntryDivider>());
          entries.push_back(ckbMenuButton(weak, tr(QStringLiteral("Show displays as individual windows")),
                                          showsDisplaysAsIndividualWindows(*f), [weak](bool on) {
                                            if (auto s = weak.lock())
                                              bridge::runLogged(s->bridge().sessionSetDisplaysAsIndividualWindows(
                                                                    s->sessionId(), on ? QStringLiteral("Y") : QStringLiteral("N")),
                                                                "session_set_displays_as_individual_windows");
                                          }));
        }
        co_return entries;
      },
      translate_(QStringLiteral("Select Monitor")), QString(), picture_, 32, this);
  layout_->addWidget(row_);
  layout_->addWidget(submenu_);
  setEdge(edge);
}

bool MonitorMenu::showsRow() const {
  auto f = ffi_.lock();
  return f && bridge::valueOrLog(f->bridge().mainGetUserDefaultOption(QStringLiteral("show_monitors_toolbar")),
                                 QString()) == QStringLiteral("Y");
}

void MonitorMenu::setEdge(ToolbarEdge edge) {
  edge_ = edge;
  layout_->setDirection(directionAlong(edge));
  row_->setDirection(edge);
}

void MonitorMenu::refresh(int current) {
  current_ = current;
  const bool asRow = showsRow();
  row_->setVisible(asRow);
  submenu_->setVisible(!asRow);
  if (asRow) {
    row_->refresh(current);
    return;
  }
  IconMenuLook look = submenu_->look();
  look.width = picture_->refresh(current);
  submenu_->setLook(look);
}

}  // namespace marovane::ui
