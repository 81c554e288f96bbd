#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>

#include "models/input_model/key_event.h"

namespace marovane::ui {

// Key names of the named-key protocol: by HID usage (106 rows), else by logical key (114 rows).
const std::map<std::uint32_t, QString>& physicalKeyVkNames();
std::optional<QString> logicalKeyVkName(const LogicalKey& key);
std::size_t logicalKeyVkNameCount();

// The physical table, then the logical one, then the key's label.
QString vkKeyName(std::uint32_t physicalKey, const LogicalKey& logical);

}  // namespace marovane::ui
