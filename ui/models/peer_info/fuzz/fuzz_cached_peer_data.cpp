// Feeds arbitrary text to the reader of a session's cached data, which a window taking over a
// session gets from another. Whatever reads must write a text that reads again to a record that
// writes the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "models/peer_info/cached_peer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto cached = marovane::ui::CachedPeerData::fromString(text);
  if (!cached) return 0;
  const QString written = cached->toString();
  const auto again = marovane::ui::CachedPeerData::fromString(written);
  if (!again || again->toString() != written) std::abort();
  return 0;
}
