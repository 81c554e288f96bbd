#pragma once

#include <QString>

namespace marovane::ui {

// One display of the peer, in the peer's desktop coordinates and pixels.
struct Display {
  double x = 0;
  double y = 0;
  int width = 1080;
  int height = 720;
  bool cursorEmbedded = false;
  // The native resolution: -1 unknown, 0 and 0 for a virtual display.
  int originalWidth = -1;
  int originalHeight = -1;
  // `width` over the peer's scaled width, never below 1.0.
  double scale = 1.0;

  // Original size and scale are left out: a display is the same while it sits and shows alike.
  bool operator==(const Display& other) const;

  // `scale` when above 1.0, else 1.0.
  double effectiveScale() const { return scale > 1.0 ? scale : 1.0; }
  // The size equals the original size times the effective scale, each rounded.
  bool isOriginalResolution() const;
};

// A resolution a display offers; both sides above 0.
struct Resolution {
  int width = 0;
  int height = 0;

  bool operator==(const Resolution&) const = default;
  QString toString() const;
};

struct Features {
  bool privacyMode = false;
};

}  // namespace marovane::ui
