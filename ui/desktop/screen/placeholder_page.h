#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

namespace marovane::ui {

// The pages that later work fills in. Each stands in the window under its own name so the
// window's frame, tabs and start-up work around it.
enum class PlaceholderKind {
  home,                // DesktopHomePage
  settings,            // DesktopSettingPage
  connectionManager,   // DesktopServerPage
  remote,              // ConnectionTabPage
  fileTransfer,        // FileManagerTabPage
  viewCamera,          // ViewCameraTabPage
};

// The class name the page stands in for, also its object name.
QString placeholderPageName(PlaceholderKind kind);

class PlaceholderPage : public QWidget {
  Q_OBJECT
 public:
  PlaceholderPage(PlaceholderKind kind, QString title, QJsonObject windowArguments = {}, QWidget* parent = nullptr);
  PlaceholderKind kind() const { return kind_; }
  const QJsonObject& windowArguments() const { return arguments_; }

 private:
  PlaceholderKind kind_;
  QJsonObject arguments_;
};

}  // namespace marovane::ui
