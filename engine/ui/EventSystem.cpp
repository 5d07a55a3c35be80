/*
 * Connects pointer and keyboard input to the canvases. While enabled, the component is registered
 * as a raycaster with an input system, whose pointer queries arrive at Raycast and are answered
 * from RaycastAll, which filters graphics from the top-most down. SDL events take a separate path:
 * HandleSdlEvent turns them into TextInput or Key calls, which reach only the selected object.
 * Enabling and disabling also opens and closes the input system's interface lock. The free
 * functions at the end map screen points into a rect without any hit filtering.
 */
#include "engine/ui/EventSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

EventSystem* EventSystem::Find(World& world) {
    return world.FindFirst<EventSystem>();
}

// An explicitly set system wins; otherwise the current one is looked up again on each call, so
// nothing is cached here.
InputSystem* EventSystem::input() const {
    return input_ != nullptr ? input_ : InputSystem::Current();
}

void EventSystem::SetInputSystem(InputSystem* input) {
    // Removal has to come before input_ changes, because input() would otherwise already name the
    // new system.
    if (registered_ && this->input() != nullptr) this->input()->RemoveRaycaster(*this);
    registered_ = false;
    input_ = input;
    // The component is already enabled, so registration with the new system is done by hand. When
    // disabled, it waits for the next OnEnable. Passing null goes back to the current system.
    if (isActiveAndEnabled()) OnEnable();
}

void EventSystem::OnEnable() {
    InputSystem* in = input();
    if (in == nullptr) return;
    in->AddRaycaster(*this);
    registered_ = true;
    in->SetInterfaceInputBlocked(false);
}

void EventSystem::OnDisable() {
    // The whole pointer input stops while the interface's dispatcher is off: the global lock.
    if (InputSystem* in = input()) in->SetInterfaceInputBlocked(true);
}

// Lifts the lock that OnDisable set, since a destroyed component gets no later OnEnable to do it.
void EventSystem::OnDestroy() {
    if (InputSystem* in = input()) {
        in->RemoveRaycaster(*this);
        in->SetInterfaceInputBlocked(false);
    }
    registered_ = false;
}

std::vector<UiRaycastResult> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<UiRaycastResult> hits;
    UiSystem* ui = UiSystem::Find(world());
    if (ui == nullptr) return hits;
    std::vector<Canvas*> canvases = ui->SortedRootCanvases();
    // Walks the sorted canvases from the back, because the last one is drawn on top.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        // Each canvas has its own mapping from pixels to world space, so the point is computed per
        // canvas.
        Vec3 point = ui->ScreenToWorld(*canvas, screen);
        GraphicRaycaster* caster = canvas->gameObject().GetComponent<GraphicRaycaster>();
        if (caster == nullptr || !caster->isActiveAndEnabled()) continue;
        std::vector<Graphic*> graphics = ui->GraphicsOf(*canvas);
        // The signed index lets an empty list start at -1 and skip the loop. The index doubles as
        // the reported depth: with five graphics, the one drawn last is tested first with depth 4.
        for (int depth = static_cast<int>(graphics.size()) - 1; depth >= 0; --depth) {
            Graphic* g = graphics[depth];
            if (!g->raycastTarget) continue;
            Vec3 local = g->transform().InverseTransformPoint(point);
            // The rect test runs in the graphic's own space, so its rotation and scale count. A
            // non-finite result is a miss.
            if (!std::isfinite(local.x) || !g->rectTransform().rect().Contains({local.x, local.y})) continue;
            // The clip rect is compared with the canvas-space point, not with the local one.
            if (auto clip = ClipRectOf(g->gameObject()); clip && !clip->Contains({point.x, point.y}))
                continue;
            if (!GroupStateOf(g->gameObject()).blocksRaycasts) continue;
            // Custom hit tests take the raw screen pixel, so they get neither the world nor the
            // local point.
            if (!g->IsRaycastLocationValid(screen)) continue;
            hits.push_back({g, canvas, depth});
        }
    }
    return hits;
}

GameObject* EventSystem::Raycast(Vec2 screen) {
    if (!isActiveAndEnabled()) return nullptr;
    std::vector<UiRaycastResult> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : &hits.front().graphic->gameObject();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = selected_.get();
    if (old == object) return;
    // The new selection is stored before any handler runs, so OnDeselect already sees it.
    selected_ = Handle<GameObject>(object);
    if (old != nullptr) {
        for (ISelectionHandler* h : old->GetComponents<ISelectionHandler>()) h->OnDeselect();
    }
    // An OnDeselect handler may have selected something else; the second check then keeps OnSelect
    // from reaching an object that is no longer selected.
    if (object != nullptr && selected_.get() == object) {
        for (ISelectionHandler* h : object->GetComponents<ISelectionHandler>()) h->OnSelect();
    }
}

void EventSystem::TextInput(const std::string& text) {
    if (!isActiveAndEnabled()) return;
    if (GameObject* s = selected_.get()) {
        for (IKeyboardHandler* h : s->GetComponents<IKeyboardHandler>()) h->OnTextInput(text);
    }
}

void EventSystem::Key(UiKey key) {
    if (!isActiveAndEnabled()) return;
    if (GameObject* s = selected_.get()) {
        for (IKeyboardHandler* h : s->GetComponents<IKeyboardHandler>()) h->OnKey(key);
    }
}

// Typed characters arrive as SDL_TEXTINPUT and only editing keys are taken from SDL_KEYDOWN, so a
// letter is not entered twice. The repeat flag is not looked at, so a held Backspace keeps
// deleting.
void EventSystem::HandleSdlEvent(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) {
        TextInput(event.text.text);
        return;
    }
    if (event.type != SDL_KEYDOWN) return;
    switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            Key(UiKey::Backspace);
            break;
        case SDLK_DELETE:
            Key(UiKey::Delete);
            break;
        case SDLK_LEFT:
            Key(UiKey::Left);
            break;
        case SDLK_RIGHT:
            Key(UiKey::Right);
            break;
        case SDLK_HOME:
            Key(UiKey::Home);
            break;
        case SDLK_END:
            Key(UiKey::End);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Key(UiKey::Submit);
            break;
        case SDLK_ESCAPE:
            Key(UiKey::Cancel);
            break;
        default:
            break;
    }
}

// On false, localPoint is left as it was.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& localPoint) {
    UiSystem* ui = UiSystem::Find(rect.world());
    if (ui == nullptr) return false;
    Canvas* canvas = nullptr;
    // The walk goes on past the first canvas it meets, so the outermost one decides the mapping,
    // also for a rect inside nested canvases.
    for (const Transform* t = &rect.transform(); t != nullptr; t = t->parent()) {
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) canvas = c;
    }
    Vec3 world = canvas != nullptr ? ui->ScreenToWorld(*canvas, screenPoint) : ui->ScreenToCanvasSpace(screenPoint);
    Vec3 local = rect.transform().InverseTransformPoint(world);
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    localPoint = {local.x, local.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint) {
    Vec2 local;
    // The short circuit matters: local holds a mapped point only when the first call succeeds.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.rect().Contains(local);
}

}  // namespace engine::ui

namespace engine::ui {

KESTOVA_DEFINE_COMPONENT(EventSystem);

}  // namespace engine::ui
