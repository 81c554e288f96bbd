#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace marovane::ui {
class PlatformPlugins;
class WindowContext;
}

// The snapshot tool's steps of the update and the permission assistant, and its stand-in for
// the URL-launching plug-in: an address the app asks to open is printed, never opened.
namespace update_steps {

using Print = std::function<void(const QString& line)>;

// Starts the main window's update from the download URL, as the update card's "Update" does.
void startUpdate(marovane::ui::WindowContext& main, const QString& downloadUrl);
// Starts the permission assistant in the main window.
void showPermissions(marovane::ui::WindowContext& main);
// Whether a download dialog follows a downloader that the core named: the download began.
bool downloadStarted();

// The system's plug-ins, except that each address to open is printed as "url: URL".
std::shared_ptr<marovane::ui::PlatformPlugins> printingPlugins(Print print);

// Prints, instead of opening, the addresses that pages hand to the desktop services directly.
class UrlPrinter : public QObject {
  Q_OBJECT
 public:
  explicit UrlPrinter(Print print, QObject* parent = nullptr);
  ~UrlPrinter() override;

 public Q_SLOTS:
  void open(const QUrl& url);

 private:
  Print print_;
};

}  // namespace update_steps
