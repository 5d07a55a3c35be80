// Turns SDL's application and window events into the world's lifecycle events.
#pragma once

#include <SDL.h>

namespace engine {
class World;
}

namespace kestova::app {

// Raises pause/resume, focus and quit on the world; returns true when the event was one of those.
bool DeliverLifecycleEvent(engine::World& world, const SDL_Event& event);

}  // namespace kestova::app
