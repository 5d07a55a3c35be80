// The fade-in of a piece that appears on the board: its sprites go from transparent white to white.
#pragma once

namespace engine {
class GameObject;
}

namespace kestova {

// Every sprite shown under `piece` starts transparent white and turns opaque white over `seconds`.
// The fade stops with the piece.
void FadeInSprites(engine::GameObject& piece, float seconds);

}  // namespace kestova
