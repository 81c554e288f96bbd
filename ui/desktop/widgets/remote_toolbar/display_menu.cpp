#include "desktop/widgets/remote_toolbar/display_menu.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/remote_toolbar/custom_scale_menu_controls.h"
#include "desktop/widgets/remote_toolbar/edge_thickness_control.h"
#include "desktop/widgets/remote_toolbar/resolutions_menu.h"
#include "desktop/widgets/remote_toolbar/screen_adjustor.h"
#include "desktop/widgets/remote_toolbar/toolbar_codec.h"
#include "desktop/widgets/remote_toolbar/toolbar_display_toggles.h"
#include "desktop/widgets/remote_toolbar/toolbar_image_quality.h"
#include "desktop/widgets/remote_toolbar/toolbar_privacy_mode.h"
#include "desktop/widgets/remote_toolbar/toolbar_radio_support.h"
#include "desktop/widgets/remote_toolbar/toolbar_theme.h"
#include "desktop/widgets/remote_toolbar/toolbar_view_style.h"
#include "desktop/widgets/remote_toolbar/virtual_display_menu.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

// The custom zoom controls fade in and out over this long.
constexpr int kCustomScaleFadeMs = 220;
const QString kCustom = QStringLiteral("custom");
const QString kScrollEdge = QStringLiteral("scrolledge");

// A menu item that is a widget of its own (a slider row, the custom zoom controls).
class WidgetMenuEntry : public MenuEntryBase {
 public:
  explicit WidgetMenuEntry(std::function<QWidget*()> make) : make_(std::move(make)) {}
  std::vector<QWidget*> build(const MenuConfig&, const MenuHost&) override { return {make_()}; }

 private:
  std::function<QWidget*()> make_;
};

void fadeIn(QWidget* widget) {
  auto* effect = new QGraphicsOpacityEffect(widget);
  effect->setOpacity(0);
  widget->setGraphicsEffect(effect);
  auto* fade = new QPropertyAnimation(effect, "opacity", widget);
  fade->setDuration(kCustomScaleFadeMs);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setEasingCurve(QEasingCurve::OutCubic);
  QObject::connect(fade, &QPropertyAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void append(MenuEntries& to, MenuEntries from) {
  for (auto& entry : from) to.push_back(std::move(entry));
}

MenuEntries toggleEntries(const std::weak_ptr<FFI>& weak, const std::vector<TToggleMenu>& toggles) {
  MenuEntries entries;
  for (const auto& toggle : toggles) {
    std::function<void(bool)> changed;
    if (toggle.onChanged) changed = [handler = toggle.onChanged](bool value) { handler(value); };
    entries.push_back(ckbMenuButton(weak, toggle.child, toggle.value, changed));
  }
  return entries;
}

MenuEntries radioEntries(const std::weak_ptr<FFI>& weak, const std::vector<TRadioMenu<QString>>& choices) {
  MenuEntries entries;
  for (const auto& choice : choices) {
    std::function<void()> chosen;
    if (choice.onChanged) chosen = [handler = choice.onChanged, value = choice.value] { handler(value); };
    entries.push_back(rdoMenuButton(weak, choice.child, choice.value == choice.groupValue, chosen));
  }
  return entries;
}

}  // namespace

DisplayMenuButton::DisplayMenuButton(QPointer<QWidget> page, QString peerId, std::shared_ptr<FFI> ffi,
                                     std::function<void(bool)> setFullscreen, WindowScreenSource screenSource,
                                     QWidget* parent)
    : IconMenuButton({.svg = QStringLiteral("assets/display.svg"),
                      .tooltip = toolbarTranslator(*ffi)(QStringLiteral("Display Settings")),
                      .color = toolbar_theme::accent(),
                      .hoverColor = toolbar_theme::accent()},
                     parent),
      page_(std::move(page)),
      peerId_(std::move(peerId)),
      ffi_(ffi),
      setFullscreen_(std::move(setFullscreen)) {
  setObjectName(QStringLiteral("DisplayMenuButton"));
  screenSource_ = screenSource ? std::move(screenSource) : widgetScreenSource(QPointer<QWidget>(this));
  connect(this, &QAbstractButton::clicked, this, [this] { open(); });
}

DisplayMenuButton::~DisplayMenuButton() {
  if (route_ && route_->canPop()) route_->pop();
}

QCoro::Task<void> DisplayMenuButton::open() {
  if (route_ || opening_) co_return;
  QPointer<DisplayMenuButton> self(this);
  opening_ = true;
  if (resolutions_) delete resolutions_;
  const bool shown = co_await present();
  if (!self) co_return;
  opening_ = false;
  // A rebuild replaces the route; the menu is closed once the route in force closes.
  while (shown && route_) {
    QPointer<PopupMenuRoute> current = route_;
    MenuFuture closed = current->completion();
    co_await closed;
    if (!self) co_return;
    if (!route_ || route_ == current) break;
  }
  route_ = nullptr;
  liveEntries_.clear();
  if (resolutions_) resolutions_->deleteLater();
  resolutions_ = nullptr;
}

std::shared_ptr<ScreenAdjustor> DisplayMenuButton::screenAdjustor() {
  if (adjustor_) return adjustor_;
  const std::function<void(bool)> fullscreen = setFullscreen_;
  adjustor_ = std::make_shared<ScreenAdjustor>(
      ffi_, [fullscreen] { if (fullscreen) fullscreen(false); }, page_, screenSource_);
  return adjustor_;
}

ResolutionsMenu* DisplayMenuButton::resolutions() {
  if (resolutions_) return resolutions_;
  resolutions_ = new ResolutionsMenu(peerId_, ffi_, screenAdjustor(), this);
  connect(resolutions_, &ResolutionsMenu::rebuildRequested, this, [this] { rebuild(); });
  bridge::runLogged(resolutions_->loadLocalResolution(), "local resolution");
  return resolutions_;
}

QCoro::Task<void> DisplayMenuButton::rebuild() {
  // A menu that a choice has just closed stays closed.
  if (!route_ || !route_->canPop()) co_return;
  co_await present();
}

QCoro::Task<bool> DisplayMenuButton::present() {
  std::weak_ptr<const bool> alive = alive_;
  QPointer<DisplayMenuButton> self(this);
  const int generation = ++generation_;
  MenuEntries entries = co_await menuChildren();
  if (!self || alive.expired() || generation != generation_) co_return false;
  if (route_ && !route_->canPop()) co_return false;
  fadeCustomScale_ = false;
  QWidget* top = window();
  auto f = ffi_.lock();
  applyToolbarMenuPadding(entries);
  std::vector<QWidget*> items = buildMenuItems(
      entries, {.height = toolbar_theme::menuButtonHeight, .clock = f ? f->context().clock() : UiClock::system()});
  f.reset();
  for (QWidget* item : items) trackPointer(item, ffi_);
  QPointer<PopupMenuRoute> previous = route_;
  QMarginsF position;
  if (previous) {
    position = previous->position();
  } else {
    const QPoint anchor = mapTo(top, QPoint(look().hMargin, height()));
    position = QMarginsF(anchor.x(), anchor.y(), top->width() - anchor.x(), top->height() - anchor.y());
  }
  liveEntries_.push_back(std::move(entries));
  route_ = new PopupMenuRoute(top, std::move(items), position, 8.0);
  if (previous && previous->canPop()) previous->pop();
  co_return true;
}

QCoro::Task<MenuEntries> DisplayMenuButton::menuChildren() {
  std::weak_ptr<const bool> alive = alive_;
  QPointer<DisplayMenuButton> self(this);
  MenuEntries children;
  auto ffi = ffi_.lock();
  if (!ffi) co_return children;
  const std::weak_ptr<FFI> weak = ffi;
  const bool desktop = ffi->connType == ConnType::defaultConn;
  const Translator translate = toolbarTranslator(*ffi);
  const std::shared_ptr<ScreenAdjustor> adjustor = screenAdjustor();
  const QPointer<QWidget> page = page_;
  ffi.reset();

  // Each step may wait on the core: the session or the button may be gone after it.
  const auto still = [&]() -> std::shared_ptr<FFI> {
    if (!self || alive.expired()) return nullptr;
    return weak.lock();
  };
  append(children, co_await adjustor->adjustWindow(page));
  if (!(ffi = still())) co_return MenuEntries{};
  append(children, co_await viewStyleSection(ffi));
  if (!(ffi = still())) co_return MenuEntries{};
  append(children, co_await scrollStyleSection(ffi));
  if (!(ffi = still())) co_return MenuEntries{};
  append(children, co_await imageQualitySection(ffi));
  if (!(ffi = still())) co_return MenuEntries{};
  append(children, co_await codecSection(ffi));
  if (!(ffi = still())) co_return MenuEntries{};
  if (desktop) {
    append(children, resolutions()->build());
    if (showVirtualDisplayMenu(*ffi)) {
      children.push_back(std::make_shared<MenuEntrySubMenu>(translate(QStringLiteral("Virtual display")),
                                                            getVirtualDisplayMenuChildren(ffi, peerId_)));
    }
  }
  MenuEntries cursorToggles;
  MenuEntries toggles = co_await toggleSections(ffi, cursorToggles);
  if (!(ffi = still())) co_return MenuEntries{};
  if (desktop) append(children, std::move(cursorToggles));
  children.push_back(std::make_shared<MenuEntryDivider>());
  append(children, std::move(toggles));
  if (desktop) append(children, privacyModeSection(ffi));
  co_return children;
}

QCoro::Task<MenuEntries> DisplayMenuButton::viewStyleSection(std::shared_ptr<FFI> ffi) {
  const std::weak_ptr<FFI> weak = ffi;
  QPointer<DisplayMenuButton> self(this);
  const auto choices = co_await toolbarViewStyle(ffi);
  MenuEntries entries;
  if (!self || choices.empty()) co_return entries;
  for (const auto& choice : choices) {
    const bool switchingToCustom = choice.value == kCustom && choice.groupValue != kCustom;
    const auto handler = choice.onChanged;
    const QString value = choice.value;
    std::function<void()> chosen;
    if (handler) {
      chosen = [self, weak, handler, value, switchingToCustom] {
        if (!switchingToCustom) {
          handler(value);
          return;
        }
        // The menu stays open and is built again once the style is stored, so the custom zoom
        // controls appear in it.
        [](QPointer<DisplayMenuButton> button, std::weak_ptr<FFI> session, QString style) -> QCoro::Task<void> {
          co_await setViewStyle(session, style);
          if (!button) co_return;
          button->fadeCustomScale_ = true;
          co_await button->rebuild();
        }(self, weak, value);
      };
    }
    entries.push_back(rdoMenuButton(weak, choice.child, value == choice.groupValue, chosen, !switchingToCustom));
  }
  if (choices.front().groupValue != kCustom) entries.push_back(std::make_shared<MenuEntryDivider>());
  QCoro::Task<std::optional<QString>> reading = ffi->bridge().sessionGetViewStyle(ffi->sessionId());
  const QString style = textOrEmpty(co_await std::move(reading));
  if (!self || style != kCustom) co_return entries;
  const bool fade = fadeCustomScale_;
  entries.push_back(std::make_shared<WidgetMenuEntry>([weak, fade]() -> QWidget* {
    auto f = weak.lock();
    if (!f) return new QWidget;
    auto* controls = new CustomScaleMenuControls(f, {});
    if (fade) fadeIn(controls);
    return controls;
  }));
  co_return entries;
}

QCoro::Task<MenuEntries> DisplayMenuButton::scrollStyleSection(std::shared_ptr<FFI> ffi) {
  const std::weak_ptr<FFI> weak = ffi;
  QPointer<DisplayMenuButton> self(this);
  const bridge::SessionId id = ffi->sessionId();
  QCoro::Task<std::optional<QString>> viewReading = ffi->bridge().sessionGetViewStyle(id);
  const QString view = textOrEmpty(co_await std::move(viewReading));
  QCoro::Task<std::optional<QString>> scrollReading = ffi->bridge().sessionGetScrollStyle(id);
  const QString scroll = textOrEmpty(co_await std::move(scrollReading));
  QCoro::Task<std::optional<std::int32_t>> thicknessReading = ffi->bridge().sessionGetEdgeScrollEdgeThickness(id);
  const std::optional<std::int32_t> reported = co_await std::move(thicknessReading);
  MenuEntries entries;
  if (!self || (view != QStringLiteral("original") && view != kCustom)) co_return entries;
  // A session that reports no thickness scrolls with the canvas's own.
  const double thickness = reported.value_or(ffi->canvasModel().edgeScrollEdgeThickness());
  const Translator translate = toolbarTranslator(*ffi);

  // The entries follow the image overflow while the menu is open.
  auto overflow = std::make_shared<ObservableBool>(ffi->canvasModel().isScrollable.value());
  QObject::connect(&ffi->canvasModel().isScrollable, &ObservableFlag::changed, overflow.get(),
                   [flag = overflow.get()](bool value) { flag->set(value); });
  const auto choose = [self, weak](QString value) {
    return [self, weak, value] {
      [](QPointer<DisplayMenuButton> button, std::weak_ptr<FFI> session, QString style) -> QCoro::Task<void> {
        auto f = session.lock();
        if (!f) co_return;
        QCoro::Task<void> storing = f->bridge().sessionSetScrollStyle(f->sessionId(), style);
        f.reset();
        co_await std::move(storing);
        if (auto again = session.lock()) {
          QCoro::Task<void> following = again->canvasModel().updateScrollStyle();
          again.reset();
          co_await std::move(following);
        }
        if (button) co_await button->rebuild();
      }(self, weak, value);
    };
  };
  const std::pair<const char*, QString> styles[] = {{"ScrollAuto", QStringLiteral("scrollauto")},
                                                    {"Scrollbar", QStringLiteral("scrollbar")},
                                                    {"ScrollEdge", kScrollEdge}};
  for (const auto& [label, value] : styles) {
    const bool closes = value != kScrollEdge && scroll != kScrollEdge;
    auto entry = rdoMenuButton(weak, translate(QString::fromLatin1(label)), scroll == value, choose(value), closes);
    entry->enabled = overflow;
    entries.push_back(entry);
  }
  if (scroll == kScrollEdge) {
    entries.push_back(std::make_shared<WidgetMenuEntry>([weak, thickness]() -> QWidget* {
      // Each move is stored at once; the slider already shows it, so the menu stays as it is.
      return new EdgeThicknessControl(thickness, [weak](double value) {
        auto f = weak.lock();
        if (!f) return;
        const int n = static_cast<int>(std::lround(value));
        [](std::weak_ptr<FFI> session, int pixels) -> QCoro::Task<void> {
          auto s = session.lock();
          if (!s) co_return;
          QCoro::Task<void> storing = s->bridge().sessionSetEdgeScrollEdgeThickness(s->sessionId(), pixels);
          s.reset();
          co_await std::move(storing);
          if (auto again = session.lock()) again->canvasModel().updateEdgeScrollEdgeThickness(pixels);
        }(weak, n);
      });
    }));
  }
  entries.push_back(std::make_shared<MenuEntryDivider>());
  co_return entries;
}

QCoro::Task<MenuEntries> DisplayMenuButton::imageQualitySection(std::shared_ptr<FFI> ffi) {
  const std::weak_ptr<FFI> weak = ffi;
  const auto choices = co_await toolbarImageQuality(peerId_, ffi);
  if (choices.empty()) co_return MenuEntries{};
  co_return MenuEntries{std::make_shared<MenuEntrySubMenu>(toolbarTranslator(*ffi)(QStringLiteral("Image Quality")),
                                                           radioEntries(weak, choices))};
}

QCoro::Task<MenuEntries> DisplayMenuButton::codecSection(std::shared_ptr<FFI> ffi) {
  const std::weak_ptr<FFI> weak = ffi;
  const auto choices = co_await toolbarCodec(ffi);
  if (choices.empty()) co_return MenuEntries{};
  co_return MenuEntries{
      std::make_shared<MenuEntrySubMenu>(toolbarTranslator(*ffi)(QStringLiteral("Codec")), radioEntries(weak, choices))};
}

QCoro::Task<MenuEntries> DisplayMenuButton::toggleSections(std::shared_ptr<FFI> ffi, MenuEntries& cursorToggles) {
  const std::weak_ptr<FFI> weak = ffi;
  // Only a desktop session has cursor toggles, and so their shortcuts.
  std::vector<TToggleMenu> cursor;
  if (ffi->connType == ConnType::defaultConn) cursor = co_await toolbarCursor(peerId_, ffi);
  if (!cursor.empty()) {
    cursorToggles.push_back(std::make_shared<MenuEntryDivider>());
    append(cursorToggles, toggleEntries(weak, cursor));
  }
  const auto display = co_await toolbarDisplayToggle(peerId_, ffi);
  co_return toggleEntries(weak, display);
}

MenuEntries DisplayMenuButton::privacyModeSection(const std::shared_ptr<FFI>& ffi) {
  auto* state = findIfPresent<PrivacyModeState>(ffi->context().registry(), peerId_);
  const QString privacy = state ? state->value() : QString();
  const bool off = privacy.isEmpty();
  auto& model = ffi->ffiModel();
  if (!(model.pi().features.privacyMode || !off) || !(model.keyboard() || !off)) return {};
  const auto choices = toolbarPrivacyMode(privacy, ffi, peerId_);
  const std::weak_ptr<FFI> weak = ffi;
  if (choices.size() == 1) return toggleEntries(weak, choices);
  if (choices.empty()) return {};
  return {std::make_shared<MenuEntryDivider>(),
          std::make_shared<MenuEntrySubMenu>(toolbarTranslator(*ffi)(QStringLiteral("Privacy mode")),
                                             toggleEntries(weak, choices))};
}

DisplayMenuButton* displayMenuItem(QPointer<QWidget> page, const QString& peerId, const std::shared_ptr<FFI>& ffi,
                                   std::function<void(bool)> setFullscreen, QWidget* parent) {
  return new DisplayMenuButton(std::move(page), peerId, ffi, std::move(setFullscreen), {}, parent);
}

}  // namespace marovane::ui
