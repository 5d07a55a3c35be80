// The start screen's counters of lives, coins and money, and bench buttons that grant, spend and open
// the economy's popups.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova {
class BaseScene;
}

namespace kestova::app {

// Adds the counters (where grants fly to) and the bench buttons to the start screen.
void AddEconomyBench(engine::World& world, BaseScene& screen, engine::GameObject& root);

}  // namespace kestova::app
