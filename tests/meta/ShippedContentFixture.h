// Fixture over the shipped content: the toolkit, the rooms, the screens, the economy's popups and settings,
// drawn offscreen when asked.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/EconomyWiring.h"
#include "app/MetaWiring.h"
#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonRegistry.h"
#include "meta/MetaContent.h"
#include "meta/RoomScene.h"
// The room screen's template carries the inbox badge.
#include "social/inbox/InboxScene.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/JsonText.h"
#include "ui/Toolkit.h"

namespace kestova::testing {

// Builds a fresh world, an in-memory save and the shipped bundles for each test, and takes them
// all down again. Subclasses choose through the two virtual methods whether and at what size to
// draw. Without drawing, `render` and `input` stay null.
class ShippedContentTest : public ::testing::Test {
protected:
    // Sixty steps a second: Run(1) advances about 60 frames.
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        // Singletons, bundles and the room's static state outlive a test, so they are cleared
        // before anything new is built on them.
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
        RoomScene::ResetForTests();
        auto store = std::make_unique<MemoryKeyValueStore>();
        // The plain pointer is taken before ownership moves to PlayerPrefsHelper; it is valid only
        // while that store stays installed.
        store_ = store.get();
        PlayerPrefsHelper::SetStore(std::move(store));
        hw = std::make_unique<HeadlessWorld>();
        // The virtual call reaches a subclass's answer because SetUp runs after construction; a
        // constructor would get this class's own.
        if (DrawsOffscreen()) {
            engine::SdlBackendOptions options;
            options.size = ScreenSize();
            options.offscreen = true;
            auto backend = engine::SdlBackend::Create(options);
            // A fatal failure in SetUp makes GoogleTest skip the test body, but TearDown still
            // runs; its resets do nothing on null pointers.
            ASSERT_NE(backend, nullptr);
            render = std::make_unique<engine::RenderSystem>(hw->world(), std::move(backend));
            input = std::make_unique<engine::InputSystem>(hw->world());
        }
        tweens = std::make_unique<engine::TweenRunner>(hw->world());
        auto& es = hw->Create("EventSystem");
        auto& ui = es.AddComponent<engine::ui::UiSystem>();
        if (render) ui.AttachRenderSystem(*render);
        es.AddComponent<engine::ui::EventSystem>();
        // KESTOVA_SOURCE_DIR has to be set in the environment, as the path is built straight from
        // it.
        content = std::filesystem::path(std::getenv("KESTOVA_SOURCE_DIR")) / "content";
        ASSERT_TRUE(SetUpToolkit(hw->world(), content));
        ASSERT_TRUE(LoadRoomContent(content));
        InstallMeta();
        for (const char* bundle : {"config.assetbundle", "local.assetbundle", "economy"}) LoadFolder(bundle);
        InstallEconomy();
    }
    void TearDown() override {
        // Tweens, input and rendering were built on the world, so they go before it.
        tweens.reset();
        input.reset();
        render.reset();
        hw.reset();
        RoomScene::ResetForTests();
        // The toolkit's resolver and template source go with the singletons below.
        engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
        PrefabSource::Install(nullptr);
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
    }
    // A picture drawn without a display, 960 x 540 unless a test draws a popup upright.
    virtual bool DrawsOffscreen() const { return false; }
    virtual engine::PixelSize ScreenSize() const { return {960, 540}; }
    // Packs a folder into a bundle in memory and loads it. The folder "economy" becomes the bundle
    // "economy.assetbundle", while "config.assetbundle" keeps its name.
    void LoadFolder(const std::string& folder) {
        auto entries = engine::CollectBundleEntries(content / "bundles" / folder);
        ASSERT_TRUE(entries) << folder;
        const std::string name = folder.find(".assetbundle") == std::string::npos ? folder + ".assetbundle" : folder;
        engine::AssetBundles::Instance().LoadFromMemory(*engine::WriteBundle(name, std::move(*entries)), name);
    }
    void Run(double seconds) { hw->RunSeconds(seconds, kDt); }
    nlohmann::json OnDisk() {
        const std::string text = store_->GetString(GameDataHelper::_playData);
        // Before the first save the text is empty, which is not valid JSON, so an empty object is
        // returned instead.
        return text.empty() ? nlohmann::json::object() : testing::ParseJson(text);
    }

    std::filesystem::path content;
    std::unique_ptr<HeadlessWorld> hw;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::TweenRunner> tweens;
    MemoryKeyValueStore* store_ = nullptr;
};

}  // namespace kestova::testing
