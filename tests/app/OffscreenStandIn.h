// Test support: the stand-in screens drawn in an offscreen window, for golden images.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/StandInScreens.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Folders.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "tests/framework/TempFolder.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::app {

class OffscreenStandIn {
public:
    static std::unique_ptr<engine::SdlBackend> Backend() {
        engine::SdlBackendOptions options;
        options.size = {450, 800};
        options.offscreen = true;
        return engine::SdlBackend::Create(options);
    }
    // Opens the stand-in screens over the given offscreen backend, with a data folder of its own.
    explicit OffscreenStandIn(std::unique_ptr<engine::SdlBackend> backend)
        : render(hw.world(), std::move(backend)), input(hw.world()), tweens(hw.world()) {
        engine::Folders::Instance().SetPersistentDataPath(folder.path());
        auto& es = hw.Create("EventSystem");
        es.AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render);
        es.AddComponent<engine::ui::EventSystem>();
        OpenStandInScreens(hw.world());
    }
    ~OffscreenStandIn() { engine::Folders::ResetForTests(); }

    engine::ui::Button* ButtonNamed(const std::string& name) {
        for (auto* b : hw.world().FindAll<engine::ui::Button>())
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }

    TempFolder folder;
    testing::HeadlessWorld hw;
    engine::RenderSystem render;
    engine::InputSystem input;
    engine::TweenRunner tweens;
};

}  // namespace kestova::app
