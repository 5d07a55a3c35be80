/*
 * Maps one SDL event to at most one RawInput, with positions converted to pixels of the drawn
 * frame. Left mouse button, motion, wheel, fingers and the back keys are kept; other events yield
 * nullopt.
 */
#include "engine/input/SdlInput.h"

namespace engine {

std::optional<RawInput> TranslateSdlEvent(const SDL_Event& event, PixelSize screen, PixelSize window) {
    // Mouse coordinates are in window units: a 1600-pixel frame in an 800-unit window gives a
    // factor of 2, so x = 100 becomes 200. A window without size leaves them unscaled.
    const float sx = window.width > 0 ? static_cast<float>(screen.width) / window.width : 1.f;
    const float sy = window.height > 0 ? static_cast<float>(screen.height) / window.height : 1.f;
    RawInput in;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as synthetic mouse events; the touch events carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            in.kind =
                event.type == SDL_MOUSEBUTTONDOWN ? RawInput::Kind::PointerDown : RawInput::Kind::PointerUp;
            in.position = {event.button.x * sx, event.button.y * sy};
            return in;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            in.kind = RawInput::Kind::PointerMove;
            in.position = {event.motion.x * sx, event.motion.y * sy};
            return in;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            in.kind = RawInput::Kind::Scroll;
            in.scroll = event.wheel.preciseY;
            return in;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            in.kind = event.type == SDL_FINGERDOWN ? RawInput::Kind::PointerDown
                      : event.type == SDL_FINGERUP ? RawInput::Kind::PointerUp
                                                   : RawInput::Kind::PointerMove;
            // Gives 1 to 1000, leaving 0 to the mouse: finger id 1234 becomes 235. The unsigned
            // cast keeps the remainder from being negative.
            in.pointerId = static_cast<int>(static_cast<uint64_t>(event.tfinger.fingerId) % 1000) + 1;
            // Normalised coordinates need only the frame size: 0.5 across 1600 pixels is 800.
            in.position = {event.tfinger.x * screen.width, event.tfinger.y * screen.height};
            return in;
        case SDL_KEYDOWN:
            // Key repeats are dropped, so holding the key counts once.
            if (event.key.repeat != 0) return std::nullopt;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                in.kind = RawInput::Kind::BackKey;
                return in;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace engine
