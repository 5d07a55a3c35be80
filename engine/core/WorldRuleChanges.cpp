/*
 * Tallies component changes, counting rule-state ones separately and expiring wakes before that
 * count is read.
 */
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

void World::NoteComponentChange(const Component& c) {
    ++changes_;
    if (c.holdsRuleState_) ++ruleChanges_;
}

uint64_t World::RuleChanges() {
    ExpireWakes();
    return ruleChanges_;
}

}  // namespace engine
