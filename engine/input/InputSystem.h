// Polls queued input once per frame: back key, scroll, and pointer events routed to the objects under the
// pointer.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/PointerHandler.h"
#include "engine/render/RenderBackend.h"

union SDL_Event;

namespace engine {

class World;
class GameObject;

class InputSystem {
public:
    // Works in the world's Input phase for as long as it lives; the latest one is Current().
    explicit InputSystem(World& world);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem* Current();

    // Everything enters here (SDL and tests alike) and is handled at the next Input phase.
    void Enqueue(const RawInput& input) { queue_.push_back(input); }
    // Translates and queues; `screen`/`window` as for TranslateSdlEvent.
    void HandleSdlEvent(const SDL_Event& event, PixelSize screen, PixelSize window);

    // True during the frame in which Escape or the Android back button went down.
    bool backKeyDown() const { return backKeyDown_; }
    float scrollDelta() const { return scrollDelta_; }
    Vec2 pointerPosition() const { return pointerPosition_; }

    // While blocked, pointers reach no object; a press in progress is dropped without further events.
    void SetInterfaceInputBlocked(bool blocked);
    bool interfaceInputBlocked() const { return blocked_; }

    // Movement in pixels after which a press becomes a drag.
    float dragThreshold = 10;

    void AddRaycaster(PointerRaycaster& raycaster);
    void RemoveRaycaster(PointerRaycaster& raycaster);
    // The object under a screen point, as the first raycaster that hits something sees it.
    GameObject* RaycastAll(Vec2 screenPosition) const;

    // Handles the queue now (the Input phase calls it).
    void Poll();

private:
    struct PointerState {
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Vec2 position;
        Vec2 pressPosition;
        Handle<GameObject> press;
        Handle<GameObject> hover;
    };

    void Process(const RawInput& input);
    void Move(PointerState& state, int pointerId, Vec2 position);
    void Send(const Handle<GameObject>& target, Event<const PointerEventData&> PointerHandler::*which,
              const PointerEventData& data);
    PointerEventData MakeData(const PointerState& state, int pointerId, Vec2 delta) const;

    World& world_;
    Subscription inputPhase_;
    InputSystem* previous_ = nullptr;
    std::vector<RawInput> queue_;
    std::vector<PointerRaycaster*> raycasters_;
    std::map<int, PointerState> pointers_;
    bool backKeyDown_ = false;
    float scrollDelta_ = 0;
    Vec2 pointerPosition_;
    bool blocked_ = false;
};

}  // namespace engine
