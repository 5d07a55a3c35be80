// The engine systems under every run of the game: the render back-end (headless or an SDL window),
// the sound (the mixer in a window, silent otherwise), input, tweens and, where asked, the interface
// systems, set up on a world in the order they need.
#pragma once

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"

namespace engine {
class World;
}

namespace kestova {

struct GameStageOptions {
    // Draws nowhere: no SDL window at all and no draw items built, the frame being `window.size`.
    bool headless = false;
    engine::SdlBackendOptions window;
};

class GameStage {
    struct Key {};

public:
    // None (logged by the back-end) when the window cannot be opened. `world` outlives the stage.
    static std::unique_ptr<GameStage> Open(engine::World& world, const GameStageOptions& options);
    GameStage(Key, engine::World& world, std::unique_ptr<engine::RenderBackend> backend,
              engine::SdlBackend* sdl, std::unique_ptr<engine::AudioBackend> sound);
    GameStage(const GameStage&) = delete;
    GameStage& operator=(const GameStage&) = delete;

    // The interface and event systems, each on its own object: the touch lock switches the event
    // system's off while the interface keeps drawing.
    void AddInterfaceSystems();

    engine::RenderSystem& render() { return render_; }
    engine::InputSystem& input() { return input_; }
    engine::AudioSystem& audio() { return audio_; }
    // The window; null on a headless stage.
    engine::SdlBackend* window() const { return sdl_; }

private:
    engine::World& world_;
    engine::SdlBackend* sdl_;
    engine::InputSystem input_;
    engine::RenderSystem render_;
    engine::AudioSystem audio_;
    engine::TweenRunner tweens_;
};

}  // namespace kestova
