// The start screen's club button: the club client's routing, from the entry popup to the club screen.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova::app {

// Downloads the own club and adds the button.
void AddClubBench(engine::World& world, engine::GameObject& root);

}  // namespace kestova::app
