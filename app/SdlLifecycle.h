// Turns SDL's application and window events into the world's lifecycle events.
#pragma once

#include <SDL.h>

#include "app/AppOptions.h"
#include "engine/render/RenderBackend.h"

namespace engine {
class InputSystem;
class RenderSystem;
class SdlBackend;
class World;
}  // namespace engine

namespace kestova::app {

// Raises pause/resume, focus and quit on the world; returns true when the event was one of those.
bool DeliverLifecycleEvent(engine::World& world, const SDL_Event& event);

// Hands an SDL event to the pointer input and, for typing and editing keys, to the interface's selection.
void DeliverInputEvent(engine::World& world, engine::InputSystem& input, const SDL_Event& event,
                       engine::PixelSize screen, engine::PixelSize window);

// Runs the window's frames in real time at most 60 a second, feeding SDL events to the world and the
// input system, until the window closes or `frames` frames have run (-1: no limit); the world has been
// told to quit after. A window event has `render` draw the next frame even if nothing moved.
void RunWindowFrames(engine::World& world, engine::SdlBackend& sdl, engine::RenderSystem& render,
                     engine::InputSystem& input, int frames);

}  // namespace kestova::app
