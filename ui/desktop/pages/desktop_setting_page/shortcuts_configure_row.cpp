#include "desktop/pages/desktop_setting_page/shortcuts_configure_row.h"

#include <QPainter>

#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/desktop_keyboard_shortcuts_page/desktop_keyboard_shortcuts_page.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"

namespace marovane::ui {

ShortcutsConfigureRow::ShortcutsConfigureRow(std::shared_ptr<SettingsEnv> env, QWidget* parent)
    : QPushButton(parent), env_(std::move(env)) {
  setObjectName(QStringLiteral("ShortcutsConfigureRow"));
  setText(env_->tr(QStringLiteral("Configure shortcuts...")));
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
  env_->takeTheme(this);
  // The text starts where the card's other texts and controls do.
  setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:6px 10px 6px %1px;border:none;font-size:15px;}"
                               "QPushButton:hover{background:rgba(0,0,0,12);border-radius:6px;}")
                    .arg(kCardContentInset));
  connect(this, &QPushButton::clicked, this, [env = env_] {
    OverlayDialogManager* dialogs = env->dialogs();
    if (dialogs == nullptr || !env->pushPage) return;
    env->pushPage(new DesktopKeyboardShortcutsPage(env->context, *dialogs, [env] {
      if (env->popPage) env->popPage();
    }));
  });
}

void ShortcutsConfigureRow::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  // The forward arrow at the row's end.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const qreal x = width() - 18;
  const qreal y = height() / 2.0;
  painter.drawPolyline(QPolygonF({QPointF(x - 3, y - 5), QPointF(x + 2, y), QPointF(x - 3, y + 5)}));
}

}  // namespace marovane::ui
