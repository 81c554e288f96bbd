#pragma once

#include <QString>
#include <cstddef>

namespace marovane::ui {

// The inputs of one scale computation: the session's view style ("original", "adaptive" or
// "custom"), the canvas area in logical pixels and the shown displays' size in peer pixels.
struct ViewStyle {
  QString style;
  double width = 1080.0;
  double height = 720.0;
  int displayWidth = 1080;
  int displayHeight = 720;

  // "adaptive" fits the displays into the canvas; every other style draws at 1.0 here (the
  // canvas model applies the pixel ratio and the custom zoom).
  double scale() const;

  // The canvas size counts to hundredths of a pixel, so a resize that only moves it by rounding
  // noise is no change.
  bool operator==(const ViewStyle& other) const;
  std::size_t hash() const;
};

}  // namespace marovane::ui
