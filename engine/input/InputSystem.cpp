#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/SdlInput.h"

namespace engine {
namespace {

InputSystem* gCurrent = nullptr;

// The object whose handler takes events for `hit`: itself or its nearest ancestor with a handler.
GameObject* HandlerObject(GameObject* hit) {
    if (hit == nullptr) return nullptr;
    PointerHandler* handler = hit->GetComponentInParent<PointerHandler>();
    return handler != nullptr ? &handler->gameObject() : nullptr;
}

}  // namespace

InputSystem::InputSystem(World& world) : world_(world), previous_(gCurrent) {
    gCurrent = this;
    inputPhase_ = world_.OnPhase(FramePhase::Input, [this] { Poll(); });
}

InputSystem::~InputSystem() {
    if (gCurrent == this) gCurrent = previous_;
}

InputSystem* InputSystem::Current() {
    return gCurrent;
}

void InputSystem::HandleSdlEvent(const SDL_Event& event, PixelSize screen, PixelSize window) {
    if (auto input = TranslateSdlEvent(event, screen, window)) Enqueue(*input);
}

void InputSystem::SetInterfaceInputBlocked(bool blocked) {
    blocked_ = blocked;
    if (!blocked) return;
    if (sending_ > 0)
        forget_ = true;
    else
        pointers_.clear();
}

void InputSystem::AddRaycaster(PointerRaycaster& raycaster) {
    if (std::find(raycasters_.begin(), raycasters_.end(), &raycaster) != raycasters_.end()) return;
    raycasters_.push_back(&raycaster);
    std::stable_sort(raycasters_.begin(), raycasters_.end(),
                     [](const PointerRaycaster* a, const PointerRaycaster* b) {
                         return a->raycastOrder() < b->raycastOrder();
                     });
}

void InputSystem::RemoveRaycaster(PointerRaycaster& raycaster) {
    std::erase(raycasters_, &raycaster);
}

GameObject* InputSystem::RaycastAll(Vec2 screenPosition) const {
    // Copied: a raycaster may remove itself while it is asked.
    const std::vector<PointerRaycaster*> raycasters = raycasters_;
    for (PointerRaycaster* raycaster : raycasters) {
        if (GameObject* hit = raycaster->Raycast(screenPosition)) return hit;
    }
    return nullptr;
}

void InputSystem::Poll() {
    backKeyDown_ = false;
    scrollDelta_ = 0;
    std::vector<RawInput> pending;
    pending.swap(queue_);
    for (const RawInput& input : pending) Process(input);
}

PointerEventData InputSystem::MakeData(const PointerState& state, int pointerId, Vec2 delta) const {
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = state.position;
    data.pressPosition = state.pressPosition;
    data.delta = delta;
    data.dragging = state.dragging;
    data.pressTarget = state.press;
    data.hoverTarget = state.hover;
    return data;
}

void InputSystem::Send(const Handle<GameObject>& target,
                       Event<const PointerEventData&> PointerHandler::*which, const PointerEventData& data) {
    GameObject* object = target.get();
    if (object == nullptr || !object->activeInHierarchy()) return;
    for (PointerHandler* handler : object->GetComponents<PointerHandler>()) {
        if (handler->isActiveAndEnabled()) (handler->*which).Invoke(data);
    }
}

void InputSystem::Move(PointerState& state, int pointerId, Vec2 position) {
    const Vec2 delta = position - state.position;
    state.position = position;
    const Handle<GameObject> under(HandlerObject(RaycastAll(position)));
    if (under != state.hover) {
        const Handle<GameObject> left = state.hover;
        state.hover = under;
        Send(left, &PointerHandler::onPointerExit, MakeData(state, pointerId, delta));
        Send(under, &PointerHandler::onPointerEnter, MakeData(state, pointerId, delta));
    }
    if (!state.pressed) return;
    if (!state.dragging && (position - state.pressPosition).Length() >= dragThreshold) {
        state.dragging = true;
        state.eligibleForClick = false;
        Send(state.press, &PointerHandler::onBeginDrag, MakeData(state, pointerId, delta));
    }
    if (state.dragging && (delta.x != 0 || delta.y != 0)) {
        Send(state.press, &PointerHandler::onDrag, MakeData(state, pointerId, delta));
    }
}

void InputSystem::Process(const RawInput& input) {
    ++sending_;
    Dispatch(input);
    if (--sending_ == 0 && forget_) {
        forget_ = false;
        pointers_.clear();
    }
}

void InputSystem::Dispatch(const RawInput& input) {
    switch (input.kind) {
        case RawInput::Kind::BackKey:
            backKeyDown_ = true;
            return;
        case RawInput::Kind::Scroll:
            scrollDelta_ += input.scroll;
            return;
        default:
            break;
    }
    if (input.pointerId == 0) pointerPosition_ = input.position;
    if (blocked_) return;
    PointerState& state = pointers_[input.pointerId];
    if (input.kind == RawInput::Kind::PointerMove) {
        Move(state, input.pointerId, input.position);
        return;
    }
    if (input.kind == RawInput::Kind::PointerDown) {
        if (state.pressed) return;
        Move(state, input.pointerId, input.position);
        state.pressed = true;
        state.dragging = false;
        state.eligibleForClick = true;
        state.pressPosition = input.position;
        state.press = state.hover;
        Send(state.press, &PointerHandler::onPointerDown, MakeData(state, input.pointerId, {}));
        return;
    }
    // Pointer up.
    if (!state.pressed) return;
    Move(state, input.pointerId, input.position);
    const PointerEventData data = MakeData(state, input.pointerId, {});
    Send(state.press, &PointerHandler::onPointerUp, data);
    if (state.eligibleForClick && state.press == state.hover)
        Send(state.press, &PointerHandler::onPointerClick, data);
    if (state.dragging) Send(state.press, &PointerHandler::onEndDrag, data);
    state.pressed = false;
    state.dragging = false;
    state.press.Reset();
    // A lifted finger no longer hovers anything.
    if (input.pointerId != 0) {
        Send(state.hover, &PointerHandler::onPointerExit, data);
        pointers_.erase(input.pointerId);
    }
}

}  // namespace engine
