#pragma once

#include <QLabel>
#include <QString>
#include <functional>

#include "brand/web_site.h"
#include "common/widgets/shared_routines.h"

namespace marovane::ui {

// The product's web site, a setting of the brand the build is made for: the powered-by link opens
// it, and the download, release-notes and pricing pages are below it.
inline const QString kProductWebPage = QStringLiteral(MAROVANE_BRAND_WEB_SITE);

using OpenUrl = std::function<void(const QString& url)>;
// Opens a web link in the system's browser.
OpenUrl systemOpenUrl();

// The small "powered by" link under the home page's left pane; nothing when the built-in
// option "hide-powered-by-me" is "Y". A click opens the product's web page.
class PoweredByLink : public QLabel {
  Q_OBJECT
 public:
  PoweredByLink(const TranslateText& translate, OpenUrl openUrl, QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void fadeTextColour();

  OpenUrl openUrl_;
};

PoweredByLink* loadPowered(const QString& hidePoweredByOption, const TranslateText& translate,
                           OpenUrl openUrl = systemOpenUrl());

}  // namespace marovane::ui
