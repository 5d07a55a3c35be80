// The start screen's social bench: a sign-in button that opens the simulated network's sheet and then
// shows who is signed in (a second tap signs out), and an invitation button.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova::app {

// Starts the social client (the window's sheet answers its questions) and adds the two buttons.
void AddSocialBench(engine::World& world, engine::GameObject& root);

}  // namespace kestova::app
