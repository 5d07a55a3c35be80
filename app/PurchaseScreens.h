// The purchase service's screens: the simulated store's pay sheet, and the loading popup and failure box
// of a purchase.
#pragma once

namespace engine {
class World;
}  // namespace engine

namespace kestova::app {

// Starts the purchase service with its screens; the simulated store's pay sheet answers the store.
void StartPurchaseScreens(engine::World& world);

}  // namespace kestova::app
