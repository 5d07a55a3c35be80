// Shared set-up for interface tests: a headless world with drawing, input, the interface system and helpers.
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::testing {

// Wires one world to a render system, an input system and an "EventSystem" object holding the
// interface components. Tests build rects with the Add helpers, then call a pointer helper, which
// queues one raw event and steps one frame, so its effects can be checked on return.
class UiTestScene {
public:
    explicit UiTestScene(engine::PixelSize screen = {800, 600},
                         std::unique_ptr<engine::RenderBackend> backend = nullptr) {
        // The screen size goes into the default backend alone; when a test passes its own backend,
        // that one decides the size.
        if (!backend) backend = std::make_unique<engine::NullBackend>(screen);
        render = std::make_unique<engine::RenderSystem>(scene.world(), std::move(backend));
        input = std::make_unique<engine::InputSystem>(scene.world());
        engine::GameObject& system = scene.Create("EventSystem");
        ui = &system.AddComponent<engine::ui::UiSystem>();
        // The render system has to exist by now, since the interface system is handed a reference
        // to it.
        ui->AttachRenderSystem(*render);
        events = &system.AddComponent<engine::ui::EventSystem>();
    }

    engine::ui::Canvas& AddCanvas(const std::string& name, int sortingOrder, bool raycaster = true) {
        engine::GameObject& go = scene.Create(name);
        auto& canvas = go.AddComponent<engine::ui::Canvas>();
        canvas.sortingOrder = sortingOrder;
        if (raycaster) go.AddComponent<engine::ui::GraphicRaycaster>();
        return canvas;
    }

    // A rect child: anchors at the parent's centre unless given, positioned and sized in parent units.
    engine::GameObject& AddRect(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                                engine::Vec2 size, engine::Vec2 anchorMin = {0.5f, 0.5f},
                                engine::Vec2 anchorMax = {0.5f, 0.5f}) {
        engine::GameObject& go = scene.Create(name, parent);
        auto& rt = go.AddComponent<engine::ui::RectTransform>();
        // With the default anchors, size is the full size of the rect. With anchors {0,0} and
        // {1,1}, a size of {0,0} makes the child fill its parent.
        engine::ui::RectData d;
        d.anchorMin = anchorMin;
        d.anchorMax = anchorMax;
        d.anchoredPosition = position;
        d.sizeDelta = size;
        rt.SetData(d);
        return go;
    }

    engine::ui::Image& AddImage(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                                engine::Vec2 size, engine::Color color = engine::Color::White()) {
        engine::GameObject& go = AddRect(parent, name, position, size);
        auto& image = go.AddComponent<engine::ui::Image>();
        image.SetColor(color);
        return image;
    }

    // Screen pixels, origin top-left.
    void Tap(engine::Vec2 at) {
        // Press and release arrive in separate frames, so a tap takes two steps.
        Press(at);
        Release(at);
    }
    void Press(engine::Vec2 at, int pointer = 0) {
        input->Enqueue({engine::RawInput::Kind::PointerDown, pointer, at});
        scene.Step();
    }
    void Move(engine::Vec2 at, int pointer = 0) {
        input->Enqueue({engine::RawInput::Kind::PointerMove, pointer, at});
        scene.Step();
    }
    void Release(engine::Vec2 at, int pointer = 0) {
        input->Enqueue({engine::RawInput::Kind::PointerUp, pointer, at});
        scene.Step();
    }

    // Declared first so that it is destroyed last: the render and input systems were built on its
    // world.
    HeadlessWorld scene;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::InputSystem> input;
    // Not owned: this and events point at components of the "EventSystem" object in the scene.
    engine::ui::UiSystem* ui = nullptr;
    engine::ui::EventSystem* events = nullptr;
};

}  // namespace kestova::testing
