// The start screen's moving parts: a rich label with an animated coin, a number label, a breathing button
// and a car crossing the bottom of the screen.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova::app {

// Adds them under the start screen's full-screen root; `button` starts breathing.
void AddStandInDecor(engine::World& world, engine::GameObject& root, engine::GameObject& button);

}  // namespace kestova::app
