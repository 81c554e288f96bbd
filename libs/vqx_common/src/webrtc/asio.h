#pragma once

#include "stream/asio.h"

namespace vqx::webrtc {

namespace asio = boost::asio;

}  // namespace vqx::webrtc
