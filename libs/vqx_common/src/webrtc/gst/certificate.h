#pragma once

#include <string>

#include "base/result.h"

namespace vqx::webrtc::gst {

// A new self-signed certificate and its private key (ECDSA P-256) in PEM form, for the DTLS of
// one peer connection. GStreamer would otherwise give every connection of the process one
// certificate, and so one fingerprint, while the fingerprint is what names a session.
Result<std::string, std::string> fresh_dtls_certificate_pem();

}  // namespace vqx::webrtc::gst
