// A headless world with drawing, input, tweens, the "UI Camera" and "common.assetbundle": what the toolkit's
// screens and widgets need, with helpers to build bare screens and record sounds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundles.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "framework/AudioHelper.h"
#include "framework/BaseScene.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonRegistry.h"
#include "tests/support/HeadlessWorld.h"
#include "ui/Toolkit.h"
#include "ui/UICanvas.h"

namespace kestova::testing {

// Each test gets a fresh world with its systems attached, and time moves only when the test calls
// Step, RunSeconds, Tap or BackKey. Layout, input and drawing results should therefore be read
// after one of these.
class ToolkitFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    // Exactly half of the 1080 by 1920 reference resolution in MakeScreen, so both axes scale by
    // the same factor.
    static constexpr engine::PixelSize kScreen{540, 960};

    ToolkitFixture() {
        // Singletons and asset bundles outlive a single test, so both are cleared before anything
        // here can pick up leftovers.
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
        render = std::make_unique<engine::RenderSystem>(hw.world(), std::make_unique<engine::NullBackend>(kScreen));
        input = std::make_unique<engine::InputSystem>(hw.world());
        tweens = std::make_unique<engine::TweenRunner>(hw.world());
        engine::GameObject& system = hw.Create("EventSystem");
        ui = &system.AddComponent<engine::ui::UiSystem>();
        // Needs the render system built above; keep this order.
        ui->AttachRenderSystem(*render);
        events = &system.AddComponent<engine::ui::EventSystem>();
        const char* source = std::getenv("KESTOVA_SOURCE_DIR");
        // Without the environment variable the toolkit setup is skipped and contentLoaded stays
        // false. Tests that need shipped content must check that flag first.
        contentLoaded = source != nullptr && SetUpToolkit(hw.world(), std::filesystem::path(source) / "content");
        // Records the name of each clip asked for, in order, and hands back a null clip, so tests
        // can check sounds without audio files.
        AudioHelper::SetClipLoader([this](const std::string& name) {
            sounds.push_back(name);
            return std::shared_ptr<engine::AudioClip>();
        });
    }
    // The body runs before the members are destroyed, so the shared state is reset while the world
    // and its systems still exist.
    ~ToolkitFixture() override {
        PrefabSource::Install({});
        engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
    }

    engine::World& world() { return hw.world(); }
    void Step(float dt = kDt) { hw.Step(dt); }
    void RunSeconds(double seconds) { hw.RunSeconds(seconds, kDt); }

    // Without stretch both anchors sit at the parent's centre, so position is an offset from there
    // and size is the full size. With stretch the anchors span the parent and size is ignored: a
    // zero sizeDelta makes the rect as large as its parent, while position still shifts it.
    engine::GameObject& Rect(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                             engine::Vec2 size, bool stretch = false) {
        engine::GameObject& go = hw.Create(name, parent);
        engine::ui::RectData d;
        d.anchorMin = stretch ? engine::Vec2{0, 0} : engine::Vec2{0.5f, 0.5f};
        d.anchorMax = stretch ? engine::Vec2{1, 1} : engine::Vec2{0.5f, 0.5f};
        d.anchoredPosition = position;
        d.sizeDelta = stretch ? engine::Vec2{0, 0} : size;
        go.AddComponent<engine::ui::RectTransform>().SetData(d);
        return go;
    }

    engine::ui::Button& AddButton(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                                  engine::Vec2 size) {
        engine::GameObject& go = Rect(parent, name, position, size);
        // The image gives the button a graphic that can receive taps.
        go.AddComponent<engine::ui::Image>();
        return go.AddComponent<engine::ui::Button>();
    }

    // A bare screen as the templates make them: scaler and canvas wrapper on the root, a full "Root" child.
    template <class Scene = BaseScene>
    engine::GameObject& MakeScreen(const std::string& name) {
        engine::GameObject& go = hw.Create(name);
        auto& scaler = go.AddComponent<engine::ui::CanvasScaler>();
        scaler.settings.referenceResolution = {1080, 1920};
        auto& canvas = go.AddComponent<UICanvas>();
        Rect(go, "Root", {0, 0}, {0, 0}, true);
        // Scene must have a UICanvas handle like BaseScene's; ClosesOnBack also looks the
        // component up as a BaseScene.
        auto& scene = go.AddComponent<Scene>();
        scene.UICanvas = engine::Handle<SceneCanvas>(canvas);
        return go;
    }

    // The back key closes the top of the default stack while this screen tops it.
    static engine::GameObject& ClosesOnBack(engine::GameObject& screen) {
        // The callback closes whatever tops the default stack, not this screen by name, and the
        // screen must already carry a BaseScene.
        screen.GetComponent<BaseScene>()->OnEscClick = [] { MySceneManager::GetDefault().Close(); };
        return screen;
    }

    // Screen pixels, origin top-left.
    void Tap(engine::Vec2 at) {
        // Press and release fall in separate frames, so one tap advances the world by two steps,
        // 2/60 s.
        input->Enqueue({engine::RawInput::Kind::PointerDown, 0, at});
        Step();
        input->Enqueue({engine::RawInput::Kind::PointerUp, 0, at});
        Step();
    }
    void BackKey() {
        input->Enqueue({engine::RawInput::Kind::BackKey});
        Step();
    }
    // Where a point of a rect's own space shows on the screen.
    engine::Vec2 ScreenOf(engine::GameObject& object) {
        engine::ui::Canvas* root = nullptr;
        // Walks up to the top without stopping at the first canvas, so with nested canvases the
        // outermost wins. The object must have a canvas on itself or above it, since the result is
        // dereferenced.
        for (engine::Transform* t = &object.transform(); t != nullptr; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<engine::ui::Canvas>()) root = c;
        return ui->WorldToScreen(*root, object.transform().position());
    }

    // Declared first and so destroyed last: the systems below are built on this world and must go
    // before it.
    HeadlessWorld hw;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::TweenRunner> tweens;
    // Plain pointers to components on the "EventSystem" object; the world owns them, so they must
    // not be deleted here.
    engine::ui::UiSystem* ui = nullptr;
    engine::ui::EventSystem* events = nullptr;
    bool contentLoaded = false;
    std::vector<std::string> sounds;
};

}  // namespace kestova::testing
