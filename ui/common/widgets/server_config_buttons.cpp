#include "common/widgets/server_config_buttons.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include "base/follow_palette.h"
#include "common/translate/translate.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

// A tray with an arrow into it (import) or out of it (export).
QIcon trayArrow(bool into, const QColor& colour) {
  QPixmap pixmap(QSize(20, 20) * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(3, 17), QPointF(17, 17), QPointF(17, 12)}));
  painter.drawLine(QPointF(10, 3), QPointF(10, 13));
  if (into) {
    painter.drawPolyline(QPolygonF({QPointF(6.5, 9.5), QPointF(10, 13), QPointF(13.5, 9.5)}));
  } else {
    painter.drawPolyline(QPolygonF({QPointF(6.5, 6.5), QPointF(10, 3), QPointF(13.5, 6.5)}));
  }
  return QIcon(pixmap);
}

// A tray button in the accent of the look of the window it shows in.
QToolButton* trayButton(bool into, const QString& tip, const QString& name) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  followPalette(button, QPalette::Highlight, [button, into](const QColor& accent) { button->setIcon(trayArrow(into, accent)); });
  button->setIconSize(QSize(20, 20));
  button->setAutoRaise(true);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  return button;
}

}  // namespace

std::pair<QToolButton*, QToolButton*> ServerConfigImportExportWidgets(ServerConfigServices services, ServerFields fields,
                                                                      QPointer<ServerErrorLines> errors) {
  auto* import = trayButton(true, services.translate(QStringLiteral("Import server config")), QStringLiteral("importServerConfig"));
  auto* exportButton =
      trayButton(false, services.translate(QStringLiteral("Export Server Config")), QStringLiteral("exportServerConfig"));
  QObject::connect(import, &QToolButton::clicked, import, [services, fields, errors] {
    const QString pasted = QGuiApplication::clipboard()->text();
    importConfig(services, fields, errors, pasted);
  });
  QObject::connect(exportButton, &QToolButton::clicked, exportButton, [services, fields] {
    auto value = [&fields](std::size_t at) { return fields[at] ? fields[at]->text() : QString(); };
    const QString text = ServerConfig::trimmed(value(0), value(1), value(2), value(3)).encode();
    vqx::log::get("App::widgets")->info("ServerConfig export: {}", text.toStdString());
    QGuiApplication::clipboard()->setText(text);
    services.showToast(services.translate(QStringLiteral("Export server configuration successfully")));
  });
  return {import, exportButton};
}

}  // namespace marovane::ui
