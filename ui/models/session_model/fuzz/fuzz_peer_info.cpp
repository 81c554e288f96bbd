// Feeds arbitrary text as a "peer_info" event and reads it as a session does: the event, its
// displays, resolutions, features and platform additions, then every query of the peer's
// displays. Nothing may throw or crash; the resolutions come positive and largest first, and the
// platform additions stay an object whose own text replaces them with the same object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "models/peer_info/display_decoding.h"
#include "models/peer_info/peer_info.h"
#include "models/session_model/session_event.h"

using namespace marovane::ui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto event = decodeSessionEvent(text);
  if (!event) return 0;
  for (const char* key : {"version", "username", "hostname", "platform", "sas_enabled"}) (void)eventTextOr(*event, key);
  (void)eventFlag(*event, "is_rdp");

  PeerInfo pi;
  pi.currentDisplay = static_cast<int>(eventInt(*event, "current_display").value_or(0) % 64);
  if (auto displays = decodeDisplays(eventTextOr(*event, "displays"))) pi.setDisplays(std::move(*displays));
  pi.features = decodeFeatures(eventTextOr(*event, "features"));
  if (auto resolutions = parseResolutions(eventTextOr(*event, "resolutions"))) {
    for (std::size_t i = 0; i < resolutions->size(); ++i) {
      const Resolution& r = (*resolutions)[i];
      if (r.width <= 0 || r.height <= 0) std::abort();
      if (i > 0) {
        const Resolution& before = (*resolutions)[i - 1];
        if (before.width < r.width || (before.width == r.width && before.height < r.height)) std::abort();
      }
    }
    pi.resolutions = std::move(*resolutions);
  }
  if (auto additions = eventText(*event, "platform_additions"); additions && !additions->isEmpty()) {
    pi.replacePlatformAdditions(*additions);
  }
  pi.mergePlatformAdditions(eventText(*event, "platform_additions_update"));
  if (!pi.platformAdditions.is_object()) std::abort();
  const auto kept = pi.platformAdditions;
  if (!pi.replacePlatformAdditions(pi.platformAdditionsText()) || pi.platformAdditions != kept) std::abort();

  (void)pi.isWayland();
  (void)pi.isMarovaneIdd();
  (void)pi.isAmyuniIdd();
  (void)pi.MarovaneVirtualDisplays();
  (void)pi.amyuniVirtualDisplayCount();
  (void)pi.isInstalled();
  (void)pi.getCurDisplays();
  (void)pi.tryGetDisplay();
  (void)pi.tryGetDisplayIfNotAllDisplay();
  (void)pi.displaysRect();
  (void)pi.globalDisplaysRect();
  (void)pi.cursorEmbedded();
  for (int display = -1; display <= pi.displaysCount(); ++display) {
    (void)pi.getDisplayRect(display);
    (void)pi.scaleOfDisplay(display);
  }
  for (const Display& display : pi.displays()) (void)display.isOriginalResolution();
  return 0;
}
