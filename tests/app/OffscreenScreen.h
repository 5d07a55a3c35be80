// Fixture of the golden-image tests: a headless world drawn offscreen at the window's size, with input,
// tweens and the interface systems.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::testing {

inline std::unique_ptr<engine::SdlBackend> OffscreenBackend() {
    engine::SdlBackendOptions options;
    options.size = {450, 800};
    options.offscreen = true;
    return engine::SdlBackend::Create(options);
}

struct OffscreenScreen {
    explicit OffscreenScreen(std::unique_ptr<engine::SdlBackend> backend)
        : render(hw.world(), std::move(backend)), input(hw.world()), tweens(hw.world()) {
        auto& es = hw.Create("EventSystem");
        es.AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render);
        es.AddComponent<engine::ui::EventSystem>();
    }
    HeadlessWorld hw;
    engine::RenderSystem render;
    engine::InputSystem input;
    engine::TweenRunner tweens;
};

}  // namespace kestova::testing
