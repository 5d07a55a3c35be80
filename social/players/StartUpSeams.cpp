#include "social/players/StartUpSeams.h"

#include "engine/core/Log.h"

namespace kestova {

void StartUpSeams::ActiveToRoom() const {
    if (activeToRoom) {
        activeToRoom();
        return;
    }
    engine::LogInfo("start-up: back to the room of the saved game");
}

}  // namespace kestova
