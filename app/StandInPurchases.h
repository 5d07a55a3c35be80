// The purchase service on the stand-in start screen: the simulated store's pay sheet, the loading popup
// and failure box of a purchase, the store, piggy-bank and sale buttons and the heads-up buttons.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova {
class BaseScene;
}

namespace kestova::app {

// Starts the purchase service as the start-up does, with the pay sheet answering the store.
void StartStandInPurchases(engine::World& world);
// The buttons on the start screen (`root`) and the heads-up buttons where a room screen has them.
void AddPurchaseButtons(engine::World& world, BaseScene& screen, engine::GameObject& root);

}  // namespace kestova::app
