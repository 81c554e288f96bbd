#pragma once

namespace marovane::ui::custom_scale {

// The custom zoom slider's track: its first third runs from 5 % to 100 %, the rest from 100 % to
// 1000 %, so the common small zooms get room and 100 % sits at a fixed place.
inline constexpr double kHundredPercentPos = 1.0 / 3.0;
// A position this close to 100 % snaps onto it.
inline constexpr double kDetent = 0.006;
// The slider's steps over the track.
inline constexpr int kSliderDivisions = 995;

double mapPercentToPos(int percent);
// Rounded half away from zero, then clamped.
int mapPosToPercent(double pos);
double snapNormalizedPos(double pos);

}  // namespace marovane::ui::custom_scale
