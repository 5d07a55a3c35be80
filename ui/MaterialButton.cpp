/*
 * Drives a ripple material from pointer events. A press restarts the ripple and runs Grow, while a
 * release or exit starts Fade, which widens it faster and turns it white over a second. Both
 * routines share radius and write it to the material, so a press stops them before setting new
 * values.
 */
#include "ui/MaterialButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/Image.h"

namespace kestova {

void MaterialButton::Awake() {
    // Created per button, so a ripple changes only this button's colour and radius. It exists even
    // without an Image, because the pointer methods write to it unconditionally.
    mat = std::make_shared<engine::Material>("Wave", kShader);
    if (auto* image = gameObject().GetComponent<engine::ui::Image>()) image->SetMaterial(mat);
    auto* handler = gameObject().GetComponent<engine::PointerHandler>();
    if (handler == nullptr) handler = &gameObject().AddComponent<engine::PointerHandler>();
    handler->onPointerDown.Subscribe(*this, [this](const engine::PointerEventData& d) { PointerDown(d.position); });
    handler->onPointerUp.Subscribe(*this, [this](const engine::PointerEventData&) { PointerUp(); });
    handler->onPointerExit.Subscribe(*this, [this](const engine::PointerEventData&) { PointerExit(); });
}

void MaterialButton::PointerDown(engine::Vec2 screenPosition) {
    StopRoutine(growing_);
    StopRoutine(fading_);
    radius = 500;
    isUp = false;
    // Pointer positions already run from the top of the screen.
    point = screenPosition;
    mat->SetColor("_Color", {1, 0, 0, 1});
    growing_ = StartRoutine(Grow());
}

void MaterialButton::PointerUp() {
    isUp = true;
    fading_ = StartRoutine(Fade());
}

void MaterialButton::PointerExit() { fading_ = StartRoutine(Fade()); }

engine::Routine MaterialButton::Grow() {
    while (true) {
        if (isUp) co_return;
        // Growth is per frame, not per second: 500 becomes 525, then 551.25.
        radius *= 1.05f;
        mat->SetFloat("_Radius", radius);
        mat->SetVector("_Point", {point.x, point.y, 0, 0});
        // Zero means Fade has finished and reset the radius; this ends the growth after an exit,
        // which doesn't set isUp.
        if (radius == 0) co_return;
        co_await engine::NextFrame{};
    }
}

engine::Routine MaterialButton::Fade() {
    float t = 0;
    while (true) {
        t += world().time().deltaTime;
        radius *= 1.5f;
        mat->SetFloat("_Radius", radius);
        // Green and blue rise with the elapsed seconds: at t = 0.25 the colour is {1, 0.25, 0.25}.
        mat->SetColor("_Color", {1, t, t, 1});
        co_await engine::NextFrame{};
        if (t >= 1) {
            radius = 0;
            isUp = false;
            mat->SetFloat("_Radius", 0);
            co_return;
        }
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(MaterialButton, Field("point", &MaterialButton::point),
                         Field("radius", &MaterialButton::radius), Field("isUp", &MaterialButton::isUp));

}  // namespace kestova
