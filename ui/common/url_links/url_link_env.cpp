#include "common/url_links/url_link_env.h"

#include "common/url_links/manager_requests.h"
#include "common/window_context/window_context.h"

namespace marovane::ui {

namespace {

const QString kEnvObjectName = QStringLiteral("marovane_url_link_env");

}  // namespace

UrlLinkEnv::UrlLinkEnv(WindowContext& context, QObject* parent)
    : QObject(parent), context_(context), uniLinks_(new UniLinksChannel(this)) {
  setObjectName(kEnvObjectName);
}

UrlLinkEnv::~UrlLinkEnv() = default;

std::shared_ptr<MultiWindowRequests> UrlLinkEnv::requests() {
  if (!requests_) requests_ = makeManagerRequests(context_);
  return requests_;
}

UrlLinkEnv& urlLinkEnv(WindowContext& context) {
  QObject* owner = context.owner();
  if (auto* env = owner->findChild<UrlLinkEnv*>(kEnvObjectName, Qt::FindDirectChildrenOnly)) return *env;
  return *new UrlLinkEnv(context, owner);
}

}  // namespace marovane::ui
