// Test support: the stand-in screens drawn in an offscreen window, for golden images.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/StandInScreens.h"
#include "engine/assets/AssetBundles.h"
#include "engine/core/ComponentRegistry.h"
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
#include "ui/CommonAssets.h"
#include "ui/Toolkit.h"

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
        // As the window starts: the interface system on its own object (the touch lock switches the
        // event system's object off), the toolkit's bundle, whose art the screens use, then the screens.
        hw.Create("UiSystem").AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render);
        hw.Create("EventSystem").AddComponent<engine::ui::EventSystem>();
        toolkit_ready = SetUpToolkit(hw.world(), CommonAssets::DefaultContentDir());
        OpenStandInScreens(hw.world());
    }
    ~OffscreenStandIn() {
        engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
        engine::AssetBundles::ResetForTests();
        engine::Folders::ResetForTests();
    }

    engine::ui::Button* ButtonNamed(const std::string& name) {
        for (auto* b : hw.world().FindAll<engine::ui::Button>())
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }

    TempFolder folder;
    bool toolkit_ready = false;
    testing::HeadlessWorld hw;
    engine::RenderSystem render;
    engine::InputSystem input;
    engine::TweenRunner tweens;
};

}  // namespace kestova::app
