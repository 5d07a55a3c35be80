// Turns SDL mouse, touch and key events into raw pointer and back-key input.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "engine/input/PointerEvent.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// `screen` is the pixel size of the drawn frame; touch coordinates arrive normalised.
// `window` is the window's size in its own coordinates, which differ from pixels on high-DPI screens.
std::optional<RawInput> TranslateSdlEvent(const SDL_Event& event, PixelSize screen, PixelSize window);

}  // namespace engine
