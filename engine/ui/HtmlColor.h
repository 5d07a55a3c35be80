// Reads colour texts of markup and effect parameters: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour
// name.
#pragma once

#include <optional>
#include <string_view>

#include "engine/ui/UiTypes.h"

namespace engine::ui {

std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace engine::ui
