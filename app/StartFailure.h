// A start that cannot reach its title screen: the reason is logged and kept, and the run stops with exit 1.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace kestova::app {

// Logs `message` (which names the file at fault) and asks the world to quit; the first one is kept.
void FailStart(engine::World& world, const std::string& message);
// The first failure of this run; empty when the start went on.
const std::string& StartFailure();

}  // namespace kestova::app
