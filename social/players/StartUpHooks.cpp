/*
 * Runs the room hook when it is set, and otherwise reports it by name.
 */
#include "social/players/StartUpHooks.h"

#include "engine/core/Log.h"

namespace kestova {

void StartUpHooks::ActiveToRoom() const {
    if (activeToRoom) {
        activeToRoom();
        return;
    }
    ReportUnsetHook("StartUpHooks::activeToRoom");
}

}  // namespace kestova
