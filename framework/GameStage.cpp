#include "framework/GameStage.h"

#include "engine/core/World.h"
#include "engine/render/NullBackend.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace kestova {

std::unique_ptr<GameStage> GameStage::Open(engine::World& world, const GameStageOptions& options) {
    if (options.headless)
        return std::make_unique<GameStage>(Key{}, world, std::make_unique<engine::NullBackend>(options.window.size),
                                           nullptr);
    auto window = engine::SdlBackend::Create(options.window);
    if (!window) return nullptr;
    engine::SdlBackend* sdl = window.get();
    return std::make_unique<GameStage>(Key{}, world, std::move(window), sdl);
}

GameStage::GameStage(Key, engine::World& world, std::unique_ptr<engine::RenderBackend> backend,
                     engine::SdlBackend* sdl)
    : world_(world), sdl_(sdl), input_(world), render_(world, std::move(backend)), tweens_(world) {}

void GameStage::AddInterfaceSystems() {
    world_.CreateObject("UiSystem").AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render_);
    world_.CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
}

}  // namespace kestova
