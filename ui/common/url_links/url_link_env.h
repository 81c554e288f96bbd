#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "common/url_links/multi_window_requests.h"
#include "common/url_links/uni_links_channel.h"

namespace marovane::ui {

class WindowContext;

// What the link handling and connect requests keep per window: the window's link plug-in, the
// way to its multi-window manager and the remote-ID field that `connect` fills in. It lives as
// a child of the window context's owner, so it goes with the window.
class UrlLinkEnv : public QObject {
  Q_OBJECT
 public:
  // Sets a text field to the peer ID being connected to; the field shows it in its own
  // display form (digit groups).
  using IdFieldHook = std::function<void(const QString& id)>;

  UrlLinkEnv(WindowContext& context, QObject* parent);
  ~UrlLinkEnv() override;

  UniLinksChannel& uniLinks() { return *uniLinks_; }

  // The window's multi-window manager unless a test or a caller set other requests.
  // Shared so that a request in flight keeps what it started with.
  std::shared_ptr<MultiWindowRequests> requests();
  void setRequests(std::shared_ptr<MultiWindowRequests> requests) { requests_ = std::move(requests); }

  // The connection page's remote-ID field and its autocomplete field; empty when the page
  // is not built.
  IdFieldHook idTextController;
  IdFieldHook textController;

 private:
  WindowContext& context_;
  UniLinksChannel* uniLinks_;
  std::shared_ptr<MultiWindowRequests> requests_;
};

// The window's UrlLinkEnv, made on first use.
UrlLinkEnv& urlLinkEnv(WindowContext& context);

}  // namespace marovane::ui
