/*
 * Raw input waits in a queue until the Input phase, when Poll hands each entry to Process. Back
 * key and scroll only set values for the frame, while pointer entries go through a state kept per
 * pointer id. Move refreshes what the pointer is over by asking the raycasters, then Process works
 * out press, click and drag from that state and Send delivers the event. Handlers run in the
 * middle of this and may clear all pointer states by blocking input, so the state is checked again
 * between sends.
 */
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
    // Nothing hit gives nothing; a hit with no handler on it or above it also gives null, so the
    // pointer then counts as being over no object.
    if (hit == nullptr) return nullptr;
    PointerHandler* handler = hit->GetComponentInParent<PointerHandler>();
    return handler != nullptr ? &handler->gameObject() : nullptr;
}

}  // namespace

// Systems nest: previous_ takes the old current system before the body replaces it, so that the
// destructor can put it back.
InputSystem::InputSystem(World& world) : world_(world), previous_(gCurrent) {
    gCurrent = this;
    inputPhase_ = world_.OnPhase(FramePhase::Input, [this] { Poll(); });
}

InputSystem::~InputSystem() {
    // A system that is no longer the current one leaves the newer one in place.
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
    // The hover goes too, so after unblocking the next pointer input sends a fresh enter for
    // whatever lies under it.
    if (blocked) pointers_.clear();
}

void InputSystem::AddRaycaster(PointerRaycaster& raycaster) {
    // A raycaster is listed once, however often it is added.
    if (std::find(raycasters_.begin(), raycasters_.end(), &raycaster) != raycasters_.end()) return;
    raycasters_.push_back(&raycaster);
    // Equal orders keep the order in which they were added. The order is read only here, so a
    // later change to it has no effect until another raycaster is added.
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
        // The first hit ends the search, even if it has no handler: with orders 0 and 100, a hit
        // at 0 hides whatever 100 would find.
        if (GameObject* hit = raycaster->Raycast(screenPosition)) return hit;
    }
    return nullptr;
}

void InputSystem::Poll() {
    // Both values last from one Poll to the next. Scroll entries of one frame add up, so 1 and 2
    // read as 3.
    backKeyDown_ = false;
    scrollDelta_ = 0;
    std::vector<RawInput> pending;
    // Swapping empties the queue before any handler runs: input queued by a handler waits for the
    // next Poll and cannot disturb the loop below.
    pending.swap(queue_);
    for (const RawInput& input : pending) Process(input);
}

// Copies the state into the event, so the data stays usable after a handler has caused the state
// to be dropped.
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

// `which` picks the event to raise, so one routine serves them all. An empty target or an inactive
// object gets nothing, which lets callers pass handles without checking them.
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
    // Hover is replaced before either event goes out, so exit and enter both report the new object
    // as hoverTarget.
    if (under != state.hover) {
        const Handle<GameObject> left = state.hover;
        state.hover = under;
        Send(left, &PointerHandler::onPointerExit, MakeData(state, pointerId, delta));
        Send(under, &PointerHandler::onPointerEnter, MakeData(state, pointerId, delta));
    }
    if (!state.pressed) return;
    // With a threshold of 10, a press at (100, 100) moved to (106, 108) has gone exactly 10 and
    // starts a drag. Click eligibility is then lost for the rest of the press, even if the pointer
    // returns.
    if (!state.dragging && (position - state.pressPosition).Length() >= dragThreshold) {
        state.dragging = true;
        state.eligibleForClick = false;
        Send(state.press, &PointerHandler::onBeginDrag, MakeData(state, pointerId, delta));
    }
    // Runs in the same call that began the drag, so onBeginDrag is followed at once by an onDrag.
    // Both go to the pressed object, wherever the pointer is now.
    if (state.dragging && (delta.x != 0 || delta.y != 0)) {
        Send(state.press, &PointerHandler::onDrag, MakeData(state, pointerId, delta));
    }
}

void InputSystem::Process(const RawInput& input) {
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
    // Only pointer 0 moves the reported position, and it does so even while input is blocked.
    if (input.pointerId == 0) pointerPosition_ = input.position;
    if (blocked_) return;
    const int id = input.pointerId;
    // Creates the state on first use. Map references survive the insertion of other ids, but not
    // the clearing done by blocking.
    PointerState& state = pointers_[id];
    // A handler may block input, which drops every press and its state: nothing more is sent then.
    auto dropped = [this, id, &state] {
        auto it = pointers_.find(id);
        return it == pointers_.end() || &it->second != &state;
    };
    if (input.kind == RawInput::Kind::PointerMove) {
        Move(state, id, input.position);
        return;
    }
    if (input.kind == RawInput::Kind::PointerDown) {
        if (state.pressed) return;
        // Done while `pressed` is still false, so this refreshes the hover without touching the
        // drag logic.
        Move(state, id, input.position);
        if (dropped()) return;
        state.pressed = true;
        state.dragging = false;
        state.eligibleForClick = true;
        state.pressPosition = input.position;
        state.press = state.hover;
        Send(state.press, &PointerHandler::onPointerDown, MakeData(state, id, {}));
        return;
    }
    // Pointer up.
    if (!state.pressed) return;
    // The last stretch of movement can still turn the press into a drag, which then rules out the
    // click decided below.
    Move(state, id, input.position);
    if (dropped()) return;
    // Everything the later sends need is copied first, since the first handler may drop the state.
    const PointerEventData data = MakeData(state, id, {});
    const Handle<GameObject> press = state.press, hover = state.hover;
    const bool click = state.eligibleForClick && state.press == state.hover, dragging = state.dragging;
    Send(press, &PointerHandler::onPointerUp, data);
    if (dropped()) return;
    // Up comes first, then either click or end of drag; never both, as starting a drag clears
    // eligibility.
    if (click) Send(press, &PointerHandler::onPointerClick, data);
    if (dropped()) return;
    if (dragging) Send(press, &PointerHandler::onEndDrag, data);
    if (dropped()) return;
    state.pressed = false;
    state.dragging = false;
    state.press.Reset();
    // A lifted finger no longer hovers anything.
    if (id != 0) {
        Send(hover, &PointerHandler::onPointerExit, data);
        // Erased by id and not through `state`, which the exit handler may already have dropped;
        // erasing a missing id does nothing.
        pointers_.erase(id);
    }
}

}  // namespace engine
