#include "app/SdlLifecycle.h"

#include "engine/core/World.h"

namespace kestova::app {

bool DeliverLifecycleEvent(engine::World& world, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            world.RaiseQuit();
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            world.RaisePause(true);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            world.RaisePause(false);
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    world.RaiseFocus(false);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    world.RaiseFocus(true);
                    return true;
                // On the desktop, minimising stands in for going to the background.
                case SDL_WINDOWEVENT_MINIMIZED:
                    world.RaisePause(true);
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                    world.RaisePause(false);
                    return true;
                case SDL_WINDOWEVENT_CLOSE:
                    world.RaiseQuit();
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace kestova::app
