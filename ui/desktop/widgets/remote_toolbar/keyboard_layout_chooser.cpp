#include "desktop/widgets/remote_toolbar/keyboard_layout_chooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {
const QString kIso = QStringLiteral("ISO");
const QString kNotIso = QStringLiteral("Not ISO");
}  // namespace

ObservableText& kbLayoutType() {
  static ObservableText type;
  return type;
}

QString kbLayoutPicturePath(const QString& type) {
  const QString name = type == kIso ? QStringLiteral("kb_layout_iso")
                                    : (type == kNotIso ? QStringLiteral("kb_layout_not_iso") : QString());
  return QStringLiteral("assets/") + name + QStringLiteral(".svg");
}

QCoro::Task<bool> changeKbLayoutType(bridge::MarovaneImpl& bridge, QString type) {
  co_await bridge::awaitOrLog(bridge.setLocalKbLayoutType(type), "set_local_kb_layout_type");
  kbLayoutType().set(bridge::valueOrLog(bridge.getLocalKbLayoutType(), QString()));
  co_return type == kbLayoutType().value();
}

KBLayoutTypeChooser::KBLayoutTypeChooser(Change change, QWidget* parent) : QWidget(parent), change_(std::move(change)) {
  setFixedSize(360, 200);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(8);
  for (const QString& type : {kIso, kNotIso}) {
    auto* column = new QVBoxLayout;
    auto* picture = new QPushButton(this);
    picture->setFlat(true);
    picture->setObjectName(QStringLiteral("picture ") + type);
    picture->setIcon(QIcon(kbLayoutPicturePath(type)));
    picture->setIconSize({140, 100});
    auto* radio = new QRadioButton(type, this);
    radio->setAutoExclusive(false);
    radio->setChecked(kbLayoutType().value() == type);
    QObject::connect(&kbLayoutType(), &ObservableText::changed, radio,
                     [radio, type] { radio->setChecked(kbLayoutType().value() == type); });
    QObject::connect(picture, &QPushButton::clicked, this, [this, type] { choose(type); });
    QObject::connect(radio, &QRadioButton::clicked, this, [this, type, radio] {
      radio->setChecked(kbLayoutType().value() == type);
      choose(type);
    });
    column->addWidget(picture);
    column->addWidget(radio);
    row->addLayout(column);
  }
}

void KBLayoutTypeChooser::choose(const QString& type) {
  [](Change change, QString chosen) -> QCoro::Task<void> {
    if (co_await change(chosen)) kbLayoutType().set(chosen);
  }(change_, type);
}

void showKBLayoutTypeChooser(const QString& localPlatform, OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge) {
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  auto* bridgePtr = &bridge;
  dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* title = new QLabel(translate(QStringLiteral("Select local keyboard type")) + QStringLiteral(" (") +
                             localPlatform + QStringLiteral(")"));
    auto* chooser = new KBLayoutTypeChooser([bridgePtr](QString t) { return changeKbLayoutType(*bridgePtr, t); });
    auto* closeButton = dialogButton(QStringLiteral("Close"), translate, {.onPressed = [close] { close(std::nullopt); }});
    return new CustomAlertDialog({.title = title,
                                  .content = chooser,
                                  .actions = std::vector<QWidget*>{closeButton},
                                  .maxContentWidth = 500,
                                  .onCancel = [close] { close(std::nullopt); },
                                  .dark = dark});
  });
}

void showKBLayoutTypeChooserIfNeeded(const QString& localPlatform, OverlayDialogManager& dialogs,
                                     bridge::MarovaneImpl& bridge) {
  if (localPlatform.isEmpty()) return;
  kbLayoutType().set(bridge::valueOrLog(bridge.getLocalKbLayoutType(), QString()));
  if (kbLayoutType().value() == kIso || kbLayoutType().value() == kNotIso) return;
  showKBLayoutTypeChooser(localPlatform, dialogs, bridge);
}

}  // namespace marovane::ui
