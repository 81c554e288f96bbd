#include "desktop/screen/placeholder_page.h"

#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

namespace marovane::ui {

namespace {

// The arguments as the page shows them: session requests carry secrets that stay off screen.
QJsonObject shownArguments(QJsonObject arguments) {
  for (const char* secret : {"password", "connToken"}) arguments.remove(QLatin1String(secret));
  return arguments;
}

}  // namespace

QString placeholderPageName(PlaceholderKind kind) {
  switch (kind) {
    case PlaceholderKind::home:
      return QStringLiteral("DesktopHomePage");
    case PlaceholderKind::settings:
      return QStringLiteral("DesktopSettingPage");
    case PlaceholderKind::connectionManager:
      return QStringLiteral("DesktopServerPage");
    case PlaceholderKind::remote:
      return QStringLiteral("ConnectionTabPage");
    case PlaceholderKind::fileTransfer:
      return QStringLiteral("FileManagerTabPage");
    case PlaceholderKind::viewCamera:
      return QStringLiteral("ViewCameraTabPage");
  }
  return {};
}

PlaceholderPage::PlaceholderPage(PlaceholderKind kind, QString title, QJsonObject windowArguments, QWidget* parent)
    : QWidget(parent), kind_(kind), arguments_(std::move(windowArguments)) {
  setObjectName(placeholderPageName(kind));
  // Session pages stand on black; a placeholder draws its own page so its texts stay readable.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 32, 32, 32);
  column->addStretch(2);
  auto* heading = new QLabel(title, this);
  heading->setObjectName(QStringLiteral("placeholderTitle"));
  heading->setAlignment(Qt::AlignCenter);
  QFont font = heading->font();
  font.setPointSizeF(font.pointSizeF() * 1.8);
  font.setWeight(QFont::Bold);
  heading->setFont(font);
  column->addWidget(heading);
  auto* note = new QLabel(QStringLiteral("%1 is on its way.").arg(title), this);
  note->setAlignment(Qt::AlignCenter);
  note->setForegroundRole(QPalette::PlaceholderText);
  column->addWidget(note);
  if (!arguments_.isEmpty()) {
    auto* details = new QLabel(QString::fromUtf8(QJsonDocument(shownArguments(arguments_)).toJson(QJsonDocument::Compact)), this);
    details->setObjectName(QStringLiteral("windowArguments"));
    details->setAlignment(Qt::AlignCenter);
    details->setForegroundRole(QPalette::PlaceholderText);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(details);
  }
  column->addStretch(3);
}

}  // namespace marovane::ui
