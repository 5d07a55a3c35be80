// The start screen's counters of lives, coins and money, and bench buttons that grant, spend and open
// the economy's popups.
#pragma once

#include <filesystem>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova {
class BaseScene;
}

namespace kestova::app {

// Loads the economy's settings and templates from `contentDir` (once per run) and wires the inventory.
void LoadEconomyContent(const std::filesystem::path& contentDir);
// Adds the counters (where grants fly to) and the bench buttons to the start screen.
void AddEconomyBench(engine::World& world, BaseScene& screen, engine::GameObject& root);

}  // namespace kestova::app
