/*
 * Calls the room hook if one is set, else reports it as unset.
 */
#include "social/players/StartUpSeams.h"

#include "engine/core/Log.h"

namespace kestova {

void StartUpSeams::ActiveToRoom() const {
    if (activeToRoom) {
        activeToRoom();
        return;
    }
    ReportUnsetHook("StartUpSeams::activeToRoom");
}

}  // namespace kestova
