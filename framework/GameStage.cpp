/*
 * Assembles what the game runs on: a render backend and a sound backend, chosen in Open and handed
 * to the systems of one GameStage. Headless runs get a null renderer and silence; otherwise an SDL
 * window is created. AddInterfaceSystems is a separate later step that needs the finished stage.
 */
#include "framework/GameStage.h"

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/NullBackend.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace kestova {

namespace {

// The sound card's mixer where a person listens; without one the game plays on silently.
std::unique_ptr<engine::AudioBackend> Sound(bool listened) {
    if (listened) {
        auto mixer = std::make_unique<engine::MixerAudioBackend>();
        // A mixer that failed to start is discarded, and the silent backend below takes its place.
        if (mixer->ok()) return mixer;
        engine::LogWarning("No sound device: the game plays silently");
    }
    return std::make_unique<engine::NullAudioBackend>();
}

}  // namespace

std::unique_ptr<GameStage> GameStage::Open(engine::World& world, const GameStageOptions& options) {
    if (options.headless)
        return std::make_unique<GameStage>(Key{}, world,
                                           std::make_unique<engine::NullBackend>(options.window.size, false),
                                           nullptr, Sound(false));
    auto window = engine::SdlBackend::Create(options.window);
    // Only a failed window gives null; missing sound does not.
    if (!window) return nullptr;
    // Taken before the move empties `window`; the stage keeps it as a plain pointer beside the
    // owning one passed on.
    engine::SdlBackend* sdl = window.get();
    auto stage =
        std::make_unique<GameStage>(Key{}, world, std::move(window), sdl, Sound(!options.window.offscreen));
    // A window left alone shows the same frame: it is not drawn again.
    if (!options.window.offscreen) stage->render_.SkipUnchangedFrames(true);
    return stage;
}

GameStage::GameStage(Key, engine::World& world, std::unique_ptr<engine::RenderBackend> backend,
                     engine::SdlBackend* sdl, std::unique_ptr<engine::AudioBackend> sound)
    : world_(world),
      sdl_(sdl),
      input_(world),
      render_(world, std::move(backend)),
      audio_(world, std::move(sound)),
      tweens_(world) {}

void GameStage::AddInterfaceSystems() {
    // UiSystem is attached to this stage's render_. A second call would create a second pair of
    // objects.
    world_.CreateObject("UiSystem").AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render_);
    world_.CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
}

}  // namespace kestova
