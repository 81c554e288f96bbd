#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "models/peer_info/peer_display.h"

namespace marovane::ui {

// Decoding of the display and resolution texts that session events carry. None of these throws:
// unreadable input is logged and gives the defaults or none, so a handler keeps what it had.

// A display object of a "displays" list. A member that is absent or not of its kind keeps the
// default; the scale comes from "scaled_width" when that reads as an integer above 0.
Display displayFromEvent(const nlohmann::ordered_json& displayObject);

// A "displays" text: a JSON list of display objects. None for bad JSON, a non-list or an element
// that is not an object.
std::optional<std::vector<Display>> decodeDisplays(const QString& text);

// A "resolutions" text: a list of resolution objects, or an object whose "resolutions" member is
// that list. Elements without integer width and height above 0 are skipped; the rest come largest
// first (width, then height, descending).
std::optional<std::vector<Resolution>> parseResolutions(const QString& text);

// A "features" text: privacy mode is on only for a JSON object whose "privacy_mode" is true;
// anything else (bad JSON, another kind of value) reads as off.
Features decodeFeatures(const QString& text);

}  // namespace marovane::ui
