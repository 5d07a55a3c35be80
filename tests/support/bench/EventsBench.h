// The start screen's events strip, offline mark and bench buttons for the daily bonus, the events, the
// version reward and an inbox video; the simulated advert shown full screen while it plays.
#pragma once

#include <filesystem>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova::app {

// Starts the advert service and wires the events; loads the events' art from `contentDir`.
void StartEvents(const std::filesystem::path& contentDir);
void AddEventsBench(engine::World& world, engine::GameObject& root);

}  // namespace kestova::app
