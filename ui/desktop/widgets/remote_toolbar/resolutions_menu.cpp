#include "desktop/widgets/remote_toolbar/resolutions_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <chrono>
#include <nlohmann/json.hpp>

#include "common/window_context/window_context.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/menu_text_style.h"
#include "desktop/widgets/remote_toolbar/screen_adjustor.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "desktop/widgets/remote_toolbar/toolbar_radio_support.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::resolutions_menu"); }

// The peer takes about this long to switch; the window is fitted afterwards.
constexpr std::chrono::milliseconds kAdjustAfterChange(3000);

QString sizeText(int width, int height) { return QString::number(width) + QLatin1Char('x') + QString::number(height); }

// A whole number above 0 from a typed or listed text; none otherwise (0 would ask the peer for an
// empty display).
std::optional<int> sideOf(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok || value <= 0) return std::nullopt;
  return value;
}

// The input keeps the menu state's text for the width or the height while both live.
QLineEdit* resolutionInput(QPointer<ResolutionsMenu> menu, QString ResolutionsMenu::*text, QWidget* parent) {
  auto* input = new QLineEdit(menu->*text, parent);
  input->setObjectName(QStringLiteral("ResolutionInput"));
  input->setFixedWidth(ResolutionsMenu::kInputWidth);
  input->setFrame(false);
  input->setTextMargins(3, 3, 3, 3);
  input->setMaxLength(ResolutionsMenu::kInputMaxLength);
  input->setInputMethodHints(Qt::ImhDigitsOnly);
  input->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), input));
  QObject::connect(input, &QLineEdit::textEdited, input, [menu, text](const QString& typed) {
    if (menu) menu.data()->*text = typed;
  });
  return input;
}

}  // namespace

ResolutionsMenu::ResolutionsMenu(QString peerId, std::weak_ptr<FFI> session, std::weak_ptr<ScreenAdjustor> adjustor,
                                 QObject* parent)
    : QObject(parent), peerId_(std::move(peerId)), session_(std::move(session)), adjustor_(std::move(adjustor)) {}

int ResolutionsMenu::currentDisplay() const {
  auto ffi = session_.lock();
  return ffi ? ffi->ffiModel().pi().currentDisplay : -1;
}

bool ResolutionsMenu::isShown() const {
  auto ffi = session_.lock();
  if (!ffi) return false;
  auto& model = ffi->ffiModel();
  return model.keyboard() && (model.isVirtualDisplayResolution() || model.pi().resolutions.size() > 1) &&
         model.pi().currentDisplay != -1;
}

std::optional<QRect> ResolutionsMenu::scaledRect() const {
  auto ffi = session_.lock();
  if (!ffi) return std::nullopt;
  const auto& rect = ffi->ffiModel().rect();
  if (!rect) return std::nullopt;
  const double scale = ffi->ffiModel().pi().scaleOfDisplay(ffi->ffiModel().pi().currentDisplay);
  const double s = scale > 1.0 ? scale : 1.0;
  return QRect(static_cast<int>(rect->left()), static_cast<int>(rect->top()), static_cast<int>(rect->width() / s),
               static_cast<int>(rect->height() / s));
}

void ResolutionsMenu::setGroupValue() {
  auto ffi = session_.lock();
  if (!ffi) return;
  const auto remembered = ffi->context().stateGlobal().getLastResolutionGroupValue(peerId_, currentDisplay());
  if (remembered == QStringLiteral("custom")) {
    groupValue_ = QStringLiteral("custom");
    return;
  }
  const auto rect = scaledRect();
  groupValue_ = rect ? sizeText(rect->width(), rect->height()) : sizeText(0, 0);
}

std::optional<Resolution> ResolutionsMenu::getBestFitResolution() const {
  auto ffi = session_.lock();
  if (!localResolution_ || !ffi) return std::nullopt;
  if (ffi->ffiModel().isVirtualDisplayResolution()) return localResolution_;
  for (const Resolution& r : ffi->ffiModel().pi().resolutions)
    if (r == *localResolution_) return r;
  return std::nullopt;
}

bool ResolutionsMenu::isRemoteResolutionFitLocal() const {
  const auto best = getBestFitResolution();
  if (!localResolution_ || !best) return true;
  const auto rect = scaledRect();
  return rect && best->width == rect->width() && best->height == rect->height();
}

std::vector<ResolutionEntry> ResolutionsMenu::entries() {
  std::vector<ResolutionEntry> list;
  auto ffi = session_.lock();
  if (!ffi || !isShown()) return list;
  auto& model = ffi->ffiModel();
  const auto& pi = model.pi();
  const Translator translate = toolbarTranslator(*ffi);
  const bool showOriginal = model.isOriginalResolutionSet() && !model.isOriginalResolution();
  const bool showFitLocal = !isRemoteResolutionFitLocal();
  const bool isVirtual = model.isVirtualDisplayResolution();
  setGroupValue();
  if (!inputsMade_) {
    inputsMade_ = true;
    if (const auto rect = scaledRect()) {
      customWidth = QString::number(rect->width());
      customHeight = QString::number(rect->height());
    }
  }

  if (const auto display = pi.tryGetDisplayIfNotAllDisplay(); display && showOriginal) {
    const Resolution original{display->originalWidth, display->originalHeight};
    if (std::ranges::find(pi.resolutions, original) != pi.resolutions.end()) {
      list.push_back({ResolutionEntry::Kind::original,
                      translate(QStringLiteral("resolution_original_tip")) + QLatin1Char(' ') +
                          sizeText(original.width, original.height)});
    }
  }
  if (showFitLocal) {
    const Resolution local = localResolution_.value_or(Resolution{});
    list.push_back({ResolutionEntry::Kind::fitLocal,
                    translate(QStringLiteral("resolution_fit_local_tip")) + QLatin1Char(' ') +
                        sizeText(local.width, local.height)});
  }
  if (isVirtual) {
    list.push_back({ResolutionEntry::Kind::custom, translate(QStringLiteral("resolution_custom_tip")),
                    QStringLiteral("custom"), groupValue_ == QStringLiteral("custom")});
  }
  if (showOriginal || showFitLocal || isVirtual) list.push_back({ResolutionEntry::Kind::divider});
  for (const Resolution& r : pi.resolutions) {
    const QString value = sizeText(r.width, r.height);
    list.push_back({ResolutionEntry::Kind::resolution, value, value, value == groupValue_});
  }
  return list;
}

MenuEntries ResolutionsMenu::build() {
  auto ffi = session_.lock();
  const std::vector<ResolutionEntry> list = entries();
  if (!ffi || list.empty()) return {};
  const std::weak_ptr<FFI> weak = ffi;
  QPointer<ResolutionsMenu> self(this);
  const auto choose = [self](QString value) {
    return [self, value] {
      if (self) bridge::runLogged(self->onChanged(value), "resolution change");
    };
  };
  MenuEntries children;
  for (const ResolutionEntry& entry : list) {
    switch (entry.kind) {
      case ResolutionEntry::Kind::original: {
        const auto display = ffi->ffiModel().pi().tryGetDisplayIfNotAllDisplay();
        const int w = display ? display->originalWidth : 0;
        const int h = display ? display->originalHeight : 0;
        children.push_back(toolbarMenuButton(weak, entry.label, [self, w, h] {
          if (self) bridge::runLogged(self->changeResolution(w, h), "resolution change");
        }));
        break;
      }
      case ResolutionEntry::Kind::fitLocal:
        children.push_back(toolbarMenuButton(weak, entry.label, [self] {
          if (!self) return;
          if (const auto best = self->getBestFitResolution())
            bridge::runLogged(self->changeResolution(best->width, best->height), "resolution change");
        }));
        break;
      case ResolutionEntry::Kind::custom: {
        const bool selected = entry.selected;
        const QString label = entry.label;
        auto custom = std::make_shared<MenuEntryButton>(
            [self, label, selected](const MenuTextStyle& style) -> QWidget* {
              auto* content = new QWidget;
              auto* row = new QHBoxLayout(content);
              row->setContentsMargins(0, 0, 0, 0);
              row->setSpacing(4);
              auto* box = new QRadioButton(content);
              box->setChecked(selected);
              box->setFocusPolicy(Qt::NoFocus);
              box->setAttribute(Qt::WA_TransparentForMouseEvents);
              auto* text = new QLabel(label + QLatin1Char(' '), content);
              text->setAttribute(Qt::WA_TransparentForMouseEvents);
              applyTextStyle(text, style);
              row->addWidget(box);
              row->addWidget(text);
              if (self) {
                row->addWidget(resolutionInput(self, &ResolutionsMenu::customWidth, content));
                auto* times = new QLabel(QStringLiteral(" x "), content);
                times->setAttribute(Qt::WA_TransparentForMouseEvents);
                applyTextStyle(times, style);
                row->addWidget(times);
                row->addWidget(resolutionInput(self, &ResolutionsMenu::customHeight, content));
              }
              return content;
            },
            [weak, choose] {
              menuDismissCallback(weak);
              choose(QStringLiteral("custom"))();
            });
        custom->dismissOnClicked = true;
        children.push_back(custom);
        break;
      }
      case ResolutionEntry::Kind::divider:
        children.push_back(std::make_shared<MenuEntryDivider>());
        break;
      case ResolutionEntry::Kind::resolution:
        children.push_back(rdoMenuButton(weak, entry.label, entry.selected, choose(entry.value)));
        break;
    }
  }
  return {std::make_shared<MenuEntrySubMenu>(toolbarTranslator(*ffi)(QStringLiteral("Resolution")), std::move(children))};
}

QCoro::Task<void> ResolutionsMenu::onChanged(std::optional<QString> value) {
  auto ffi = session_.lock();
  const int display = currentDisplay();
  if (!ffi || display == -1) co_return;
  ffi->context().stateGlobal().setLastResolutionGroupValue(peerId_, display, value);
  if (!value) co_return;
  std::optional<int> w;
  std::optional<int> h;
  if (*value == QStringLiteral("custom")) {
    w = sideOf(customWidth);
    h = sideOf(customHeight);
  } else {
    const QStringList parts = value->split(QLatin1Char('x'));
    if (parts.size() == 2) {
      w = sideOf(parts[0]);
      h = sideOf(parts[1]);
    }
  }
  if (!w || !h) co_return;
  if (const auto rect = scaledRect(); rect && rect->width() == *w && rect->height() == *h) co_return;
  ffi.reset();
  co_await changeResolution(*w, *h);
}

QCoro::Task<void> ResolutionsMenu::changeResolution(int width, int height) {
  auto ffi = session_.lock();
  const int display = currentDisplay();
  if (!ffi || display == -1) co_return;
  const std::weak_ptr<FFI> session = session_;
  const std::weak_ptr<ScreenAdjustor> adjustor = adjustor_;
  QCoro::Task<void> changing = ffi->bridge().sessionChangeResolution(ffi->sessionId(), display, width, height);
  const UiClock clock = ffi->context().clock();
  ffi.reset();
  co_await std::move(changing);
  // The follow-up outlives the menu: it holds only what it checks again.
  [](std::weak_ptr<FFI> weak, std::weak_ptr<ScreenAdjustor> fitter, UiClock waiter, int w, int h) -> QCoro::Task<void> {
    co_await waiter.sleep(kAdjustAfterChange);
    auto f = weak.lock();
    if (!f) co_return;
    const auto& rect = f->ffiModel().rect();
    if (!rect || static_cast<int>(rect->width()) != w || static_cast<int>(rect->height()) != h) co_return;
    auto a = fitter.lock();
    if (!a) co_return;
    f.reset();
    const bool can = co_await a->isWindowCanBeAdjusted();
    a = fitter.lock();
    if (!can || !a || a->isFullscreen() || a->isWindowMaximized() != false) co_return;
    co_await a->doAdjustWindow();
  }(session, adjustor, clock, width, height);
}

QCoro::Task<void> ResolutionsMenu::loadLocalResolution() {
  auto ffi = session_.lock();
  if (!ffi) co_return;
  QPointer<ResolutionsMenu> self(this);
  if (bridge::valueOrLog(ffi->bridge().mainCurrentIsWayland(), false)) {
    auto adjustor = adjustor_.lock();
    if (!adjustor) co_return;
    ffi.reset();
    try {
      co_await adjustor->updateScreen();
    } catch (...) {
      logger()->warn("Failed to get local resolution on Wayland: {}", bridge::errorText(std::current_exception()));
      co_return;
    }
    if (!self || !adjustor->currentScreen()) co_return;
    const QRectF frame = adjustor->currentScreen()->frame;
    localResolution_ = Resolution{static_cast<int>(frame.width()), static_cast<int>(frame.height())};
    Q_EMIT rebuildRequested();
    co_return;
  }
  localResolution_.reset();
  const QString text = bridge::valueOrLog(ffi->bridge().mainGetMainDisplay(), QString());
  if (text.isEmpty()) co_return;
  const auto json = nlohmann::json::parse(text.toStdString(), nullptr, false);
  if (!json.is_object()) {
    logger()->warn("Failed to decode {}, {}", text.toStdString(), "not a JSON object");
    co_return;
  }
  auto w = json.find("w");
  auto h = json.find("h");
  if (w == json.end() || h == json.end()) co_return;
  if (!w->is_number() || !h->is_number()) {
    logger()->warn("Failed to decode {}, {}", text.toStdString(), "the size is not a number");
    co_return;
  }
  localResolution_ = Resolution{static_cast<int>(w->get<double>()), static_cast<int>(h->get<double>())};
}

}  // namespace marovane::ui
