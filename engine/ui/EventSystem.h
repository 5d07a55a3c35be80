// Routes pointers into the interface: finds the top-most ray-cast target across canvases for the input
// system, holds the selected object and hands it keyboard input; switched off, it locks all pointer input.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/UiTypes.h"

union SDL_Event;

namespace engine {
class InputSystem;
}

namespace engine::ui {

class Canvas;
class Graphic;
class RectTransform;

enum class UiKey { Backspace, Delete, Left, Right, Home, End, Submit, Cancel };

// Receives text and keys while its object is selected.
struct IKeyboardHandler {
    virtual ~IKeyboardHandler() = default;
    virtual void OnTextInput(const std::string& text) = 0;
    virtual void OnKey(UiKey key) = 0;
};

// Told when its object gains or loses the selection.
struct ISelectionHandler {
    virtual ~ISelectionHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

struct UiRaycastResult {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int depth = 0;  // drawing order within the canvas
};

class EventSystem : public Component, public PointerRaycaster {
public:
    static EventSystem* Find(World& world);

    // Asked before the world's colliders.
    int raycastOrder() const override { return 0; }
    GameObject* Raycast(Vec2 screenPosition) override;
    // Every hit, top-most first: higher canvas sorting order first, then what is drawn later.
    std::vector<UiRaycastResult> RaycastAll(Vec2 screenPosition) const;

    GameObject* selectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);

    // Text input and editing keys of SDL go to the selected object.
    void HandleSdlEvent(const SDL_Event& event);
    void TextInput(const std::string& text);
    void Key(UiKey key);

    // The input system this one feeds; the current one unless set.
    void SetInputSystem(InputSystem* input);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    InputSystem* input() const;
    Handle<GameObject> selected_;
    InputSystem* input_ = nullptr;
    bool registered_ = false;
};

KESTOVA_DECLARE_COMPONENT(EventSystem);

// A screen point (pixels, origin top-left) in the rect's local space; false when it cannot be mapped.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint);

}  // namespace engine::ui
