#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "common/url_links/uni_links_channel.h"

namespace marovane::ui {

class WindowContext;

// What the link handling and connect requests keep per window: the window's link plug-in and the
// remote-ID field that `connect` fills in. It lives as a child of the window context's owner, so
// it goes with the window.
class UrlLinkEnv : public QObject {
  Q_OBJECT
 public:
  // Sets a text field to the peer ID being connected to; the field shows it in its own
  // display form (digit groups).
  using IdFieldHook = std::function<void(const QString& id)>;

  explicit UrlLinkEnv(QObject* parent);
  ~UrlLinkEnv() override;

  UniLinksChannel& uniLinks() { return *uniLinks_; }

  // The connection page's remote-ID field and its autocomplete field; empty when the page
  // is not built.
  IdFieldHook idTextController;
  IdFieldHook textController;

 private:
  UniLinksChannel* uniLinks_;
};

// The window's UrlLinkEnv, made on first use.
UrlLinkEnv& urlLinkEnv(WindowContext& context);

}  // namespace marovane::ui
