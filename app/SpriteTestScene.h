// The first scene a person sees: a grid of sprites that change colour when clicked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class World;
class SpriteRenderer;
}  // namespace engine

namespace kestova::app {

class SpriteTestScene {
public:
    // Builds a camera and the sprites in `world`; needs input and drawing systems alive to be seen and
    // clicked.
    explicit SpriteTestScene(engine::World& world);

    const std::vector<engine::SpriteRenderer*>& sprites() const { return sprites_; }
    int clicks() const { return clicks_; }

private:
    void OnClicked(engine::SpriteRenderer& sprite);

    engine::World& world_;
    std::vector<engine::SpriteRenderer*> sprites_;
    int clicks_ = 0;
};

// Shows the scene in a window until it closes, or for `frames` frames when not negative.
int RunSpriteTestWindow(uint64_t seed, int frames);
// Runs `frames` fixed steps without a display and writes the last frame to `path` as PNG.
int WriteSpriteTestScreenshot(uint64_t seed, int frames, const std::string& path);

}  // namespace kestova::app
