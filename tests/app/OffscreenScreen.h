// Fixture of the golden-image tests: a headless world drawn offscreen at the window's size, set up as
// the window starts (interface systems, the toolkit's bundle), with a data folder of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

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
#include "framework/KeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "social/network/MySocialHelper.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/bench/StandInScreens.h"
#include "ui/CommonAssets.h"
#include "ui/Toolkit.h"

namespace kestova::testing {

inline std::unique_ptr<engine::SdlBackend> OffscreenBackend() {
    engine::SdlBackendOptions options;
    options.size = {1280, 720};
    options.offscreen = true;
    return engine::SdlBackend::Create(options);
}

struct OffscreenScreen {
    explicit OffscreenScreen(std::unique_ptr<engine::SdlBackend> backend)
        : render(hw.world(), std::move(backend)), input(hw.world()), tweens(hw.world()) {
        engine::Folders::Instance().SetPersistentDataPath(folder.path());
        // The interface system sits on its own object: the touch lock switches the event system's off.
        hw.Create("UiSystem").AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render);
        hw.Create("EventSystem").AddComponent<engine::ui::EventSystem>();
        toolkit_ready = SetUpToolkit(hw.world(), CommonAssets::DefaultContentDir());
    }
    ~OffscreenScreen() {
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
    HeadlessWorld hw;
    engine::RenderSystem render;
    engine::InputSystem input;
    engine::TweenRunner tweens;
    bool toolkit_ready = false;
};

}  // namespace kestova::testing

namespace kestova::app {

// The stand-in screens of the window, opened offscreen.
struct OffscreenStandIn : testing::OffscreenScreen {
    static std::unique_ptr<engine::SdlBackend> Backend() { return testing::OffscreenBackend(); }
    explicit OffscreenStandIn(std::unique_ptr<engine::SdlBackend> backend) : OffscreenScreen(std::move(backend)) {
        OpenStandInScreens(hw.world());
    }
};

// Fresh singletons and store, the start screen offscreen with its opening popup closed, then `body`;
// the singletons are reset again after the screen is gone.
inline void OnFreshStartScreen(const std::function<void(OffscreenStandIn&)>& body) {
    SingletonRegistry::ResetAll();
    MySocialHelper::ResetForTests();
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    auto backend = OffscreenStandIn::Backend();
    ASSERT_NE(backend, nullptr);
    {
        OffscreenStandIn app(std::move(backend));
        app.hw.RunSeconds(1);
        app.ButtonNamed("Close")->Click();
        app.hw.RunSeconds(1);
        body(app);
    }
    SingletonRegistry::ResetAll();
    MySocialHelper::ResetForTests();
}

}  // namespace kestova::app
