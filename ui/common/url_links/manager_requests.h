#pragma once

#include <memory>

#include "common/url_links/multi_window_requests.h"

namespace marovane::ui {

// The requests served by the window's own multi-window manager.
std::unique_ptr<MultiWindowRequests> makeManagerRequests(WindowContext& context);

}  // namespace marovane::ui
