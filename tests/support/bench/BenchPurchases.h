// The bench screen's store, piggy-bank and sale buttons and the heads-up buttons.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova {
class BaseScene;
}

namespace kestova::app {

// The buttons on the bench screen (`root`) and the heads-up buttons where a room screen has them.
void AddPurchaseButtons(engine::World& world, BaseScene& screen, engine::GameObject& root);

}  // namespace kestova::app
