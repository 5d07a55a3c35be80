/*
 * Deletes the liveness flag once AliveToken::Release has dropped its last holder.
 */
#include "engine/core/Object.h"

namespace engine {

void AliveToken::Free(Flag* flag) {
    delete flag;
}

}  // namespace engine
