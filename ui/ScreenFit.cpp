/*
 * Adjusts scale, position or anchors of interface objects to the screen's shape, and zooms an
 * object with the wheel. AutoFit and TopFit compare the screen's aspect with a reference once, in
 * Start, and SafeAreaUI sets its anchors once in the same way. UIScreenSize fits in Awake and
 * again on each window-size event, while ResizeOnMouseWheel polls the wheel in Update. A screen
 * size of zero leaves the fitted objects unchanged.
 */
#include "ui/ScreenFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/WindowSizeHelper.h"

namespace kestova {
namespace {

constexpr float kWide = 1.7777778f;  // 16:9
constexpr float kTall = 0.5625f;     // 9:16

// Both values stay 0 when the screen size is unknown; 0 is not below 0, so callers that test ratio
// < reference then do nothing.
struct Aspect {
    float ratio = 0;
    float reference = 0;
};

// Width over height against 16:9 when the canvas matches height, height over width against 9:16 otherwise.
Aspect AspectOf(const engine::GameObject& go) {
    // Without a scaler above the object, match is 0 and the height-over-width comparison applies.
    const auto* scaler = go.GetComponentInParent<engine::ui::CanvasScaler>();
    const float match = scaler != nullptr ? scaler->settings.matchWidthOrHeight : 0;
    const engine::Vec2 screen = DeviceScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return {};
    // Matched to height, 1024x768 gives 1.33 against 1.78 and counts as below the reference. In
    // the other case 2400x1080 gives 0.45 against 0.5625, so there it is the wider screen that
    // falls below.
    if (match > 0.5f) return {screen.x / screen.y, kWide};
    return {screen.y / screen.x, kTall};
}

}  // namespace

engine::Vec2 DeviceScreenSize() {
    const engine::Device& device = engine::Device::Instance();
    return {static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight())};
}

void AutoFit::Start() {
    const Aspect a = AspectOf(gameObject());
    // The 0.01 margin leaves near matches alone: 1360x768 is 1.771, only 0.007 under 16:9, and
    // keeps its size.
    if (a.ratio < a.reference && std::abs(a.ratio - a.reference) > 0.01f) {
        // This multiplies the scale the object already has, so running it twice would shrink the
        // object twice.
        transform().SetLocalScale(transform().localScale() * 0.85f);
    }
}

void AutoFit::Wrapper() {
    engine::Transform* parent = transform().parent();
    engine::GameObject& wrapper = world().CreateObject(gameObject().name() + "_wrapper", parent);
    // The wrapper takes over the object's local position before that is zeroed below, which keeps
    // the object in place. Each further call nests another wrapper, and the scales multiply: 0.85
    // * 0.85 = 0.7225.
    wrapper.transform().SetLocalPosition(transform().localPosition());
    wrapper.transform().SetLocalScale({0.85f, 0.85f, 0.85f});
    transform().SetParent(&wrapper.transform(), false);
    transform().SetLocalPosition({0, 0, 0});
}

void TopFit::Start() {
    const Aspect a = AspectOf(gameObject());
    // Unlike AutoFit there is no margin here; the slightest shortfall moves the object.
    if (!(a.ratio < a.reference)) return;
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>()) {
        const engine::Vec2 p = rect->anchoredPosition();
        rect->SetAnchoredPosition({p.x, p.y * 0.8f});
    }
}

void SafeAreaUI::Awake() { _panel = gameObject().GetComponent<engine::ui::RectTransform>(); }

void SafeAreaUI::Start() {
    engine::ui::RectTransform* panel = _panel.get();
    const engine::Vec2 screen = DeviceScreenSize();
    const float W = screen.x, H = screen.y;
    // A zero-size screen has no area to fit.
    if (panel == nullptr || W <= 0 || H <= 0) return;
    const engine::Rect s = engine::Device::Instance().safeArea();
    // A safe area beyond the screen is cut to it.
    const float left = std::max(s.x, 0.f), right = std::min(s.xMax(), W);
    const float bottom = std::max(s.y, 0.f), top = std::min(s.yMax(), H);
    // Half the width is the shorter way from the centre to a safe edge. On a 2400 wide screen with
    // a safe area from 100 to 2400 the distances are 1100 and 1200, so hx is 1100 and the anchors
    // run from 100/2400 to 2300/2400. The outer max stops the anchors from crossing when the safe
    // area lies wholly on one side of the centre.
    const float hx = std::max(0.f, std::min(W / 2 - left, right - W / 2));
    const float hy = std::max(0.f, std::min(H / 2 - bottom, top - H / 2));
    panel->SetAnchorMin({(W / 2 - hx) / W, (H / 2 - hy) / H});
    panel->SetAnchorMax({(W / 2 + hx) / W, (H / 2 + hy) / H});
}

void UIScreenSize::Awake() {
    Fit();
    WindowSizeHelper::Get().onChanged.Subscribe(*this, [this] { Fit(); });
}

void UIScreenSize::Fit() {
    const engine::Vec2 screen = WindowSizeHelper::CurrentScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    // 1024x768 gives 1024 / 1365.3 = 0.75; 16:9 and wider are capped at 1. The scale is replaced,
    // not multiplied, so repeated fits do not add up.
    const float scale = std::min(screen.x / (screen.y * kWide), 1.f);
    transform().SetLocalScale({scale, scale, scale});
}

float ResizeOnMouseWheel::ScrollWheelAxis() {
    engine::InputSystem* input = engine::InputSystem::Current();
    return input != nullptr ? input->scrollDelta() * 0.1f : 0.f;
}

void ResizeOnMouseWheel::Update() {
    const float axis = ScrollWheelAxis();
    // The sign is turned round: a positive axis makes the factor in ChangeZoom less than 1 and
    // shrinks the object.
    if (axis != 0) ChangeZoom(-axis);
}

void ResizeOnMouseWheel::ChangeZoom(float s) {
    engine::Camera* camera = engine::Camera::main(world());
    engine::InputSystem* input = engine::InputSystem::Current();
    if (camera == nullptr || input == nullptr) return;
    const float old = transform().localScale().x;
    // The old scale is a divisor below, and a zero scale could not grow by a factor anyway.
    if (old == 0) return;
    const engine::Vec2 pointer = input->pointerPosition();
    engine::Vec3 p = camera->ScreenToWorldPoint({pointer.x, pointer.y, 0});
    // The pointer in the space the object's position is measured in.
    if (engine::Transform* parent = transform().parent()) p = parent->InverseTransformPoint(p);
    p.z = 0;
    // Unscaled time keeps the zoom working when the game's time scale is 0. With zoomRate 5, a
    // 0.016 s frame and s = -0.1 the factor is 0.992.
    const float factor = 1 + zoomRate * world().time().unscaledDeltaTime * s;
    // std::clamp needs minSize <= maxSize, so the two fields must keep that order.
    const float next = std::clamp(old * factor, minSize, maxSize);
    transform().SetLocalScale({next, next, next});
    const engine::Vec3 position = transform().localPosition();
    // Scales the offset from the pointer by next / old. With the pointer at 100, the object at 0
    // and a step from 1 to 0.9, the object moves to 10, and its point at 100 is still at 10 + 0.9
    // * 100 = 100. At a size limit next equals old and nothing moves.
    transform().SetLocalPosition((position - p) / old * next + p);
}

// Sets the scale directly, without the minSize and maxSize limits.
void ResizeOnMouseWheel::SetZoom(float t) { transform().SetLocalScale({t, t, 1}); }

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(AutoFit);
KESTOVA_DEFINE_COMPONENT(TopFit);
KESTOVA_DEFINE_COMPONENT(SafeAreaUI);
KESTOVA_DEFINE_COMPONENT(UIScreenSize);
KESTOVA_DEFINE_COMPONENT(ResizeOnMouseWheel, Field("startSize", &ResizeOnMouseWheel::startSize),
                         Field("minSize", &ResizeOnMouseWheel::minSize),
                         Field("maxSize", &ResizeOnMouseWheel::maxSize),
                         Field("zoomRate", &ResizeOnMouseWheel::zoomRate));
KESTOVA_DEFINE_COMPONENT(ClickDialogUI);

}  // namespace kestova
