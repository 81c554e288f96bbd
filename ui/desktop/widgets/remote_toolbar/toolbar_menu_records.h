#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace marovane::ui {

// A small icon button drawn after an entry's label, with an action of its own.
struct TrailingIconButton {
  QString svg{};
  std::function<void()> onPressed{};
  double scale = 1.0;
};

// One entry of a toolbar action menu, built afresh for every drawing of the menu.
struct TTextMenu {
  QString child{};
  std::function<void()> onPressed{};  // empty: the entry is disabled
  std::optional<TrailingIconButton> trailingIcon{};
  bool divider = false;
  std::optional<QString> actionId{};
};

struct TToggleMenu {
  QString child{};
  bool value = false;
  std::function<void(std::optional<bool>)> onChanged{};  // empty: disabled
  std::optional<QString> actionId{};
};

template <typename T>
struct TRadioMenu {
  QString child{};
  T value{};
  T groupValue{};
  std::function<void(std::optional<T>)> onChanged{};  // empty: disabled
  std::optional<QString> actionId{};
};

}  // namespace marovane::ui
