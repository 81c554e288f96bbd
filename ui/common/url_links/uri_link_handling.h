#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/url_links/url_link.h"

namespace marovane::ui {

class WindowContext;

// What handleUriLink is given; the first that is present decides (see handleUriLink).
struct UriLinkInput {
  std::optional<QStringList> cmdArgs;
  std::optional<UrlLink> uri;
  std::optional<QString> uriString;
};

// What a link or a set of arguments asked for.
enum class UriLinkOutcome {
  notHandled,
  // The scheme alone: the main window was brought forward.
  mainWindow,
  // A session window was asked for, on the next turn of the event loop.
  sessionWindow,
};

// Turns a link or command-line style arguments ("--connect <id> --password <p> ...") into a
// request for a session window, sent on the next turn of the event loop, or (an empty request)
// brings the main window forward.
UriLinkOutcome routeUriLink(WindowContext& context, const UriLinkInput& input);
// True when the input asked for something (routeUriLink handled it).
bool handleUriLink(WindowContext& context, const UriLinkInput& input);

// Handles the link the app was started with; notHandled when there is none or it cannot be read.
QCoro::Task<UriLinkOutcome> routeInitialLink(WindowContext& context);

// The core's link prefix (such as "marovane://"); "" (and a log line) when it cannot be read.
QString coreLinkPrefix(WindowContext& context);

// Makes the launch link of this platform the first launch argument that is a link of the
// core's own scheme.
void useLaunchArgumentsAsInitialLink(WindowContext& context, QStringList bootArgs);

// The subscription to the links that reach the running app; ends when destroyed.
class UniLinksSubscription {
 public:
  UniLinksSubscription() = default;
  UniLinksSubscription(QMetaObject::Connection onLink, QMetaObject::Connection onError);
  ~UniLinksSubscription();
  UniLinksSubscription(UniLinksSubscription&& other) noexcept;
  UniLinksSubscription& operator=(UniLinksSubscription&& other) noexcept;
  UniLinksSubscription(const UniLinksSubscription&) = delete;
  UniLinksSubscription& operator=(const UniLinksSubscription&) = delete;

  void cancel();

 private:
  QMetaObject::Connection onLink_;
  QMetaObject::Connection onError_;
};

// Listens to the window's incoming links: handled here with `handleByUi`, otherwise handed to
// the core (`send_url_scheme`).
[[nodiscard]] UniLinksSubscription listenUniLinks(WindowContext& context, bool handleByUi = true);

}  // namespace marovane::ui
