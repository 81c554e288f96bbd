#include "desktop/pages/desktop_keyboard_shortcuts_page/desktop_keyboard_shortcuts_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/follow_palette.h"
#include "common/widgets/keyboard_shortcuts/page_body.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "models/shortcut_model/shortcut_model.h"

namespace marovane::ui {

namespace {

QIcon drawn(bool restore, const QColor& colour) {
  QPixmap pixmap(QSize(20, 20) * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (restore) {
    // A circular arrow turning back.
    painter.drawArc(QRectF(4, 4, 12, 12), 90 * 16, 270 * 16);
    QPainterPath head;
    head.moveTo(10, 1.8);
    head.lineTo(10, 6.2);
    head.lineTo(6.5, 4);
    head.closeSubpath();
    painter.setBrush(colour);
    painter.drawPath(head);
  } else {
    // A back arrow.
    painter.drawLine(QPointF(4, 10), QPointF(16, 10));
    painter.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(4, 10), QPointF(9, 15)}));
  }
  return QIcon(pixmap);
}

}  // namespace

DesktopKeyboardShortcutsPage::DesktopKeyboardShortcutsPage(WindowContext& context, OverlayDialogManager& dialogs,
                                                           std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), onBack_(std::move(onBack)) {
  setObjectName(QStringLiteral("DesktopKeyboardShortcutsPage"));
  const auto translate = dialogs.services().translate;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("shortcutsTitleBar"));
  bar->setFixedHeight(56);
  auto* line = new QHBoxLayout(bar);
  line->setContentsMargins(8, 0, 12, 0);
  auto* back = new QToolButton(bar);
  back->setObjectName(QStringLiteral("shortcutsBack"));
  back->setAutoRaise(true);
  // Both marks in the colours of the window the page is pushed in, also after a change of theme.
  followPalette(back, QPalette::WindowText, [back](const QColor& text) { back->setIcon(drawn(false, text)); });
  back->setIconSize(QSize(20, 20));
  back->setToolTip(translate(QStringLiteral("Back")));
  back->setAccessibleName(translate(QStringLiteral("Back")));
  connect(back, &QToolButton::clicked, this, [this] {
    if (onBack_) onBack_();
  });
  line->addWidget(back);
  auto* title = new QLabel(translate(QStringLiteral("Keyboard shortcuts")), bar);
  QFont font = title->font();
  font.setPixelSize(20);
  font.setWeight(QFont::DemiBold);
  title->setFont(font);
  line->addWidget(title, 1);
  auto* reset = new QPushButton(translate(QStringLiteral("Reset to defaults")), bar);
  followPalette(reset, QPalette::Highlight, [reset](const QColor& accent) { reset->setIcon(drawn(true, accent)); });
  reset->setObjectName(QStringLiteral("resetShortcuts"));
  reset->setFlat(true);
  line->addWidget(reset);
  column->addWidget(bar);

  WindowContext* window = &context;
  ShortcutSwitches switches;
  switches.isEnabled = [window] { return ShortcutModel::isEnabled(*window); };
  switches.isPassThrough = [window] { return ShortcutModel::isPassThrough(*window); };
  switches.setEnabled = [window](bool on) { return ShortcutModel::setEnabled(*window, on); };
  switches.setPassThrough = [window](bool on) { return ShortcutModel::setPassThrough(*window, on); };
  switches.capabilities = ShortcutModel::currentPlatformCapabilities();
  body_ = new KeyboardShortcutsPageBody(context, dialogs, std::move(switches), {.compact = true}, this);
  column->addWidget(body_, 1);
  connect(reset, &QPushButton::clicked, this, [body = QPointer<KeyboardShortcutsPageBody>(body_)] {
    if (body) bridge::runLogged(body->resetToDefaultsWithConfirm(), "reset keyboard shortcuts");
  });
}

void DesktopKeyboardShortcutsPage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && onBack_) {
    onBack_();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace marovane::ui
