#include "social/sync/SyncWiring.h"

#include "economy/SaveUpload.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "social/sync/SynchronizeHelper.h"

namespace kestova {

void InstallSync() {
    SaveUpload::Install([](bool force) {
        // The synchroniser lives in the world; a request before one runs has nothing to send with.
        if (!SynchronizeHelper::Exists() && !engine::World::Current()) {
            engine::LogWarning("Saved game upload asked for before the game runs; not sent");
            return;
        }
        SynchronizeHelper::Get().Upload(force);
    });
}

}  // namespace kestova
