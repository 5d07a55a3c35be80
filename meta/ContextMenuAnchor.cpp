/*
 * Shows, hides and places the icon that opens a placement's menu. Each anchor sits directly under
 * its placement object, whose name is the placement key, and a press sends that parent through
 * RoomEvents. Live anchors are kept in a static list, which the static calls search or walk.
 * ToggleIcon adjusts the position once, scales the icon in and then starts a pulse if the item can
 * be paid for. Awake must come before the first ToggleIcon, since it stores the scale to grow back
 * to.
 */
#include "meta/ContextMenuAnchor.h"

#include <algorithm>

#include "economy/BoosterHelper.h"
#include "economy/OpenScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "framework/TransformExtension.h"
#include "meta/ContextMenuLine.h"
#include "meta/DecorationHelper.h"
#include "meta/RoomEvents.h"
#include "ui/Switches.h"

namespace kestova {

namespace {

BaseScene* RoomScreen() {
    return OpenScreens::Get().Find(ScreenKind::RoomScreen);
}

// Null when the screen, its canvas, the path or the rectangle is absent; SafeAreaFit then skips
// that side.
engine::ui::RectTransform* SafeRect(BaseScene* scene, const char* path) {
    if (!scene || !scene->UICanvas) return nullptr;
    engine::Transform* t = TransformExtension::FindPath(scene->UICanvas->transform(), path);
    return t ? t->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
}

struct Edges {
    float left, right, bottom, top;
};

Edges EdgesOf(engine::ui::RectTransform& rect) {
    const engine::Rect r = rect.GetWorldBounds();
    return {r.x, r.xMax(), r.y, r.yMax()};
}

}  // namespace

std::vector<ContextMenuAnchor*> ContextMenuAnchor::All() {
    _allAnchorsList.erase(std::remove_if(_allAnchorsList.begin(), _allAnchorsList.end(), [](auto& h) { return !h; }),
                          _allAnchorsList.end());
    std::vector<ContextMenuAnchor*> out;
    for (auto& h : _allAnchorsList) out.push_back(h.get());
    return out;
}

void ContextMenuAnchor::Awake() {
    const engine::Vec3 s = transform().localScale();
    // A zero scale is replaced by one, because ToggleIcon grows the icon from zero to this value
    // and it would never become visible.
    _originalScale = (s.x == 0 && s.y == 0 && s.z == 0) ? engine::Vec3{1, 1, 1} : s;
    All();
    _allAnchorsList.emplace_back(this);
}

void ContextMenuAnchor::OnDestroy() {
    _allAnchorsList.erase(std::remove_if(_allAnchorsList.begin(), _allAnchorsList.end(),
                                         [this](auto& h) { return !h || h.get() == this; }),
                          _allAnchorsList.end());
}

void ContextMenuAnchor::Start() {
    if (auto* image = gameObject().GetComponent<engine::ui::Image>()) image->raycastTarget = true;
    auto* button = gameObject().GetComponent<engine::ui::Button>();
    // A button added here gets no transition, so pressing it does not change the icon's look.
    if (!button) {
        button = &gameObject().AddComponent<engine::ui::Button>();
        button->transition = engine::ui::Selectable::Transition::None;
    }
    button->onClick().AddListener(*this, [this] { Select(); });
    if (!gameObject().GetComponent<UISelectable>()) gameObject().AddComponent<UISelectable>();
    BaseScene* scene = RoomScreen();
    auto take = [scene](const char* path) {
        auto* r = SafeRect(scene, path);
        return r ? engine::Handle<engine::ui::RectTransform>(r) : engine::Handle<engine::ui::RectTransform>();
    };
    _safeAreaTop = take("SafeArea/Top");
    _safeAreaLeft = take("SafeArea/Left");
    _safeAreaLeftBottom = take("SafeArea/LeftBottom");
    _safeAreaRight = take("SafeArea/Right");
    // An anchor that is inactive at this point is not fitted.
    if (gameObject().activeInHierarchy()) StartRoutine(FitAtEndOfFrame());
}

// Waits for the end of the frame, so positions and bounds are read after the frame's other
// changes.
engine::Routine ContextMenuAnchor::FitAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    SafeAreaFit();
}

std::string ContextMenuAnchor::PlacementName() const {
    engine::Transform* parent = transform().parent();
    return parent ? parent->gameObject().name() : std::string();
}

engine::Vec3 ContextMenuAnchor::Position() const { return transform().position(); }

void ContextMenuAnchor::Select() {
    // Stays set until UnSelectAll, even when there is no parent to report.
    _selected = true;
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    RoomEvents::placementPressed.Invoke(*parent);
}

void ContextMenuAnchor::UnSelectAll() {
    for (auto* anchor : All()) anchor->_selected = false;
}

// Shows or hides the icon. The first call takes effect with either value because _iconShown starts
// without one; a repeated call returns early, so the icon doesn't shrink to zero and grow again.
void ContextMenuAnchor::ToggleIcon(bool show) {
    if (_iconShown && *_iconShown == show) return;
    _iconShown = show;
    if (!show) {
        gameObject().SetActive(false);
        HideHighlight();
        return;
    }
    Adjust();
    gameObject().SetActive(true);
    transform().SetLocalScale({0, 0, 0});
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    // Without a tween manager the icon takes its full size at once.
    if (!tweens) {
        transform().SetLocalScale(_originalScale);
        ShowHighlight();
        return;
    }
    engine::Handle<ContextMenuAnchor> self(this);
    engine::Scale(transform(), _originalScale, 0.15f).OnComplete([self] {
        // The icon may be hidden or destroyed within the 0.15 seconds of growing, and then it must
        // not start to pulse.
        if (self && self->gameObject().activeInHierarchy()) self->ShowHighlight();
    });
}

// The lines are looked up from the parent, so those placed beside the anchor are found too. They
// fade in but vanish at once.
void ContextMenuAnchor::ToggleLine(bool show) {
    if (_lineShown && *_lineShown == show) return;
    _lineShown = show;
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    for (auto* line : parent->gameObject().GetComponentsInChildren<ContextMenuLine>(true)) {
        line->gameObject().SetActive(show);
        if (show) line->FadeIn(0.15f);
    }
}

// Acts on the first anchor with this placement name and does nothing if there is none.
void ContextMenuAnchor::ToggleIcon(const std::string& placement, bool show) {
    for (auto* anchor : All())
        if (anchor->PlacementName() == placement) return anchor->ToggleIcon(show);
}

void ContextMenuAnchor::ToggleLine(const std::string& placement, bool show) {
    for (auto* anchor : All())
        if (anchor->PlacementName() == placement) return anchor->ToggleLine(show);
}

// Goes through the toggles, so each anchor now records its icon and line as not shown.
void ContextMenuAnchor::Pause() {
    for (auto* anchor : All()) {
        anchor->ToggleIcon(false);
        anchor->ToggleLine(false);
    }
}

void ContextMenuAnchor::Resume() {
    // The listeners of this event decide what is shown again, as Pause has set the recorded states
    // to false. The loop after it hides anchors that have no recorded state yet; for the others
    // the toggles return early.
    RoomEvents::updateIconState.Invoke();
    for (auto* anchor : All()) {
        anchor->ToggleIcon(anchor->_iconShown.value_or(false));
        anchor->ToggleLine(anchor->_lineShown.value_or(false));
    }
}

void ContextMenuAnchor::ShowHighlight() {
    // Any earlier pulse is ended first, so no two run on one icon.
    HideHighlight();
    auto materials = DecorationHelper::Materials();
    auto item = materials ? materials->GetConfig(PlacementName()) : std::nullopt;
    if (!item) return;
    if (!BoosterHelper::Inventory()->TryUseBooser(item->Booster, item->Number)) return;
    // A negative value means the resting scale has not been measured. Later calls set the icon
    // back to the measured one, so a pulse cut off halfway can't make the icon grow bit by bit.
    if (localScale < 0) {
        localScale = transform().localScale().x;
    } else {
        transform().SetLocalScale({localScale, localScale, transform().localScale().z});
    }
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) return;
    auto sequence = tweens->CreateSequence();
    // One round takes a second: a resting scale of 0.8 grows to 0.84 and returns. It repeats until
    // HideHighlight kills it by the instance id set below.
    sequence.Append(engine::Scale(transform(), localScale * 1.05f, 0.5f));
    sequence.Append(engine::Scale(transform(), localScale, 0.5f));
    sequence.SetLoops(-1);
    sequence.SetId(int64_t(instanceId()));
}

void ContextMenuAnchor::HideHighlight() {
    if (engine::TweenManager* tweens = engine::TweenRunner::For(world())) tweens->Kill(int64_t(instanceId()), true);
}

void ContextMenuAnchor::Adjust() {
    if (_adjusted) return;
    // Set before the checks, so this runs once per anchor. A second run would shrink the size
    // again, from 100 to 80 and then to 64.
    _adjusted = true;
    if (DecorationHelper::IsApartmentRoom()) return;
    BaseScene* scene = RoomScreen();
    auto* rect = gameObject().GetComponent<engine::ui::RectTransform>();
    if (!scene || !scene->UICanvas || !rect) return;
    auto* ui = engine::ui::UiSystem::Find(world());
    const engine::Vec2 screen = ui ? ui->screenSize() : engine::Vec2{1920, 1080};
    // Only screens wider than 16:9 go on: 1080 / 1920 is exactly 0.5625 and returns, while 1080 /
    // 2400 is 0.45 and continues. The width test comes first to avoid dividing by zero.
    if (screen.x <= 0 || screen.y / screen.x >= 0.5625f) return;
    auto* canvasRect = scene->UICanvas->gameObject().GetComponent<engine::ui::RectTransform>();
    if (!canvasRect) return;
    engine::Transform& canvas = scene->UICanvas->transform();
    const Edges e = EdgesOf(*rect);
    const float top = canvas.InverseTransformPoint({0, e.top, 0}).y;
    const float bottom = canvas.InverseTransformPoint({0, e.bottom, 0}).y;
    const float h = canvasRect->rect().height / 2;
    float shift = 0;
    // Brings the icon back inside the canvas, measured from its middle. With h at 540, a top of
    // 560 gives a shift of -20 and a bottom of -600 gives 60. The top edge is tested first, so it
    // wins if both stick out.
    if (top > h) {
        shift = h - top;
    } else if (bottom < -h) {
        shift = -h - bottom;
    }
    const engine::Vec3 p = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y + shift, p.z});
    // The size is cut to 80 percent even when no shift was needed.
    const engine::Rect r = rect->rect();
    rect->SetSizeDelta({r.width * 0.8f, r.height * 0.8f});
}

// Moves the anchor out of the screen's edge areas, treating it as a box one world unit wide and
// high around its position. With the top area's lower edge at 4 and the anchor at y 3.8, its top
// is 4.3, so dy is -0.3.
void ContextMenuAnchor::SafeAreaFit() {
    if (DecorationHelper::IsApartmentRoom()) return;
    const engine::Vec3 p = transform().position();
    const float left = p.x - 0.5f, right = p.x + 0.5f, bottom = p.y - 0.5f, top = p.y + 0.5f;
    float dx = 0, dy = 0;
    if (auto* r = _safeAreaTop.get()) {
        const Edges e = EdgesOf(*r);
        if (top > e.bottom) dy = e.bottom - top;
    }
    if (auto* r = _safeAreaLeft.get()) {
        const Edges e = EdgesOf(*r);
        if (left < e.right) dx = e.right - left;
    }
    if (auto* r = _safeAreaLeftBottom.get()) {
        const Edges e = EdgesOf(*r);
        // Applies only when the box reaches into the corner on both axes, and then replaces the dy
        // from the top area. In the same way the right side below replaces the dx from the left.
        if (left < e.right && bottom < e.top) dy = e.top - bottom;
    }
    if (auto* r = _safeAreaRight.get()) {
        const Edges e = EdgesOf(*r);
        if (right > e.left) dx = e.left - right;
    }
    // Moved once at the end, so all sides are tested against the starting position.
    transform().SetPosition({p.x + dx, p.y + dy, p.z});
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ContextMenuAnchor,
                         Field("_safeAreaFitEnabled", &ContextMenuAnchor::_safeAreaFitEnabled));

}  // namespace kestova
