// A developer build's grant buttons on the room screen, so a person can decorate before levels pay.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {
class World;
}

namespace kestova::app {

// Puts "+500 coins" and "+50 money" on every room screen that opens; they are part of the room's own
// canvas, so popups draw over them.
class DeveloperGrants : public engine::Component {
public:
    static void Add(engine::World& world);

protected:
    void Update() override;
};

}  // namespace kestova::app

namespace kestova::app {
KESTOVA_DECLARE_COMPONENT(DeveloperGrants);
}
