#include "common/url_links/url_link_env.h"

#include "common/window_context/window_context.h"

namespace marovane::ui {

namespace {

const QString kEnvObjectName = QStringLiteral("marovane_url_link_env");

}  // namespace

UrlLinkEnv::UrlLinkEnv(QObject* parent) : QObject(parent), uniLinks_(new UniLinksChannel(this)) {
  setObjectName(kEnvObjectName);
}

UrlLinkEnv::~UrlLinkEnv() = default;

UrlLinkEnv& urlLinkEnv(WindowContext& context) {
  QObject* owner = context.owner();
  if (auto* env = owner->findChild<UrlLinkEnv*>(kEnvObjectName, Qt::FindDirectChildrenOnly)) return *env;
  return *new UrlLinkEnv(owner);
}

}  // namespace marovane::ui
