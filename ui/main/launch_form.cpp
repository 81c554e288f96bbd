#include "main/launch_form.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace marovane::ui {

namespace {

struct SubWindowKind {
  DesktopType desktopType;
  const char* appType;
};

std::optional<SubWindowKind> subWindowKind(WindowType type) {
  switch (type) {
    case WindowType::RemoteDesktop:
      return SubWindowKind{DesktopType::remote, "remote"};
    case WindowType::FileTransfer:
      return SubWindowKind{DesktopType::fileTransfer, "file transfer"};
    case WindowType::ViewCamera:
      return SubWindowKind{DesktopType::viewCamera, "view camera"};
    case WindowType::PortForward:
      return SubWindowKind{DesktopType::portForward, "port forward"};
    case WindowType::Terminal:
      return SubWindowKind{DesktopType::terminal, "terminal"};
    case WindowType::Main:
    case WindowType::Unknown:
      break;
  }
  return std::nullopt;
}

LaunchForm multiWindow(const QStringList& args) {
  LaunchForm form;
  form.kind = LaunchForm::Kind::none;
  bool ok = false;
  const int id = args.size() > 1 ? args.at(1).toInt(&ok) : 0;
  if (!ok) {
    form.error = QStringLiteral("multi_window: the window id is not an integer");
    return form;
  }
  form.windowId = id;
  const QString json = args.size() > 2 ? args.at(2) : QString();
  QJsonObject arguments;
  if (!json.isEmpty()) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
      form.error = QStringLiteral("multi_window: the window arguments are not a JSON object");
      return form;
    }
    arguments = doc.object();
  }
  const QJsonValue typeValue = arguments.value(QStringLiteral("type"));
  const int type = typeValue.isDouble() ? typeValue.toInt(-1) : -1;
  arguments.insert(QStringLiteral("windowId"), id);
  form.windowArguments = arguments;
  form.windowType = windowTypeFromIndex(type);
  const std::optional<SubWindowKind> kind = subWindowKind(*form.windowType);
  if (!kind) {
    form.error = QStringLiteral("multi_window: the window type %1 is not a sub-window kind").arg(type);
    return form;
  }
  form.kind = LaunchForm::Kind::multiWindow;
  form.desktopType = kind->desktopType;
  form.appType = QString::fromUtf8(kind->appType);
  return form;
}

}  // namespace

LaunchForm parseLaunchForm(const QStringList& args) {
  if (!args.isEmpty() && args.first() == QLatin1String("multi_window")) return multiWindow(args);
  LaunchForm form;
  if (!args.isEmpty() && args.first() == QLatin1String("--cm")) {
    form.kind = LaunchForm::Kind::cm;
    form.desktopType = DesktopType::cm;
    form.appType = QStringLiteral("cm");
    return form;
  }
  if (args.contains(QStringLiteral("--install"))) {
    form.kind = LaunchForm::Kind::install;
    form.appType = QStringLiteral("main");
    return form;
  }
  form.kind = LaunchForm::Kind::main;
  form.desktopType = DesktopType::main;
  form.appType = QStringLiteral("main");
  return form;
}

bool handsOverToRunningApp(const QStringList& args) {
  return parseLaunchForm(args).kind == LaunchForm::Kind::main && !args.contains(QStringLiteral("--server"));
}

}  // namespace marovane::ui
