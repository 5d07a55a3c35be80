/*
 * Builds tweens and sequences that move, scale, turn, shake and fade objects, and applies bulk
 * changes to an object and those below it. The motions fetch the world's tween manager and then
 * chain steps on a sequence or drive a progress callback from 0 to 1; those that return a handle
 * return an empty one when there is no manager. The curve moves share one path: CurveControl
 * supplies a bend point where the caller gives only the ends, and Curve evaluates the points and
 * sets the position. Progress callbacks look their object up through an engine handle at each
 * step. The gray material and its optional source sit in a singleton.
 */
#include "framework/TransformExtension.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/GrayLabel.h"
#include "framework/LoaderHelper.h"
#include "framework/MathHelper.h"
#include "framework/SingletonClass.h"

namespace kestova {

using engine::SequenceHandle;
using engine::TweenHandle;
using engine::Vec3;

namespace {

// The result can be null, so callers test it before making a tween.
engine::TweenManager* Tweens(engine::Transform& transform) {
    return engine::TweenRunner::For(transform.gameObject().world());
}

// A progress tween from 0 to 1 on the object, silent once the object is gone.
TweenHandle Progress(engine::Transform& transform, float duration,
                     std::function<void(engine::Transform&, float)> step) {
    auto* tweens = Tweens(transform);
    if (!tweens) return {};
    engine::Handle<engine::GameObject> object(transform.gameObject());
    return engine::TweenProgress(
               *tweens,
               [object, step](float t) {
                   if (auto* o = object.get()) step(o->transform(), t);
               },
               duration)
        .SetTarget(engine::TargetOf(transform.gameObject()));
}

// Evaluates the curve at the eased progress and hands the point to the callback before moving the
// object. DOBeizer2 relies on that order to compare the old position with the next one. The world
// flag decides whether the points are world or local positions.
TweenHandle Curve(engine::Transform& transform, float duration, std::vector<Vec3> points, bool world,
                  std::function<void(Vec3)> callback) {
    return Progress(transform, duration,
                    [points = std::move(points), world, callback](engine::Transform& t, float progress) {
                        const Vec3 p = MathHelper::Beizer(points, progress);
                        if (callback) callback(p);
                        if (world)
                            t.SetPosition(p);
                        else
                            t.SetLocalPosition(p);
                    })
        .SetEase(engine::Ease::InOutSine);
}

// Callers test the handle and return it unchanged when it is empty, so nothing is appended to a
// sequence that does not exist.
SequenceHandle Sequence(engine::Transform& transform) {
    auto* tweens = Tweens(transform);
    if (!tweens) return {};
    return tweens->CreateSequence().SetTarget(engine::TargetOf(transform.gameObject()));
}

// A zero vector comes back unchanged, which avoids dividing by zero.
Vec3 Unit(Vec3 v) {
    const float length = v.Length();
    return length > 0 ? v / length : v;
}

}  // namespace

engine::Transform* TransformExtension::FindPath(engine::Transform& transform, const std::string& path) {
    return transform.Find(path);
}

// Skips children whose object is no longer alive. The result is a separate list, so callers can
// destroy or change children while looping over it.
std::vector<engine::Transform*> TransformExtension::GetChilds(engine::Transform& transform) {
    std::vector<engine::Transform*> children;
    for (auto* child : transform.children())
        if (child->gameObject().IsAlive()) children.push_back(child);
    return children;
}

// Lists the levels below the transform, each child after its own descendants and the transform
// itself left out. With children A and C, where A holds B, the order is B, A, C.
std::vector<engine::Transform*> TransformExtension::GetAllChilds(engine::Transform& transform) {
    std::vector<engine::Transform*> all;
    for (auto* child : GetChilds(transform)) {
        auto below = GetAllChilds(*child);
        all.insert(all.end(), below.begin(), below.end());
        all.push_back(child);
    }
    return all;
}

void TransformExtension::DestroyChild(engine::Transform& transform) {
    for (auto* child : GetChilds(transform)) transform.gameObject().world().Destroy(child->gameObject());
}

// Visits the object and its direct children; unlike GetAllChilds it does not go down to deeper
// levels.
void TransformExtension::UpdateVisableLayer(engine::Transform& transform, int layer) {
    transform.gameObject().SetLayer(layer);
    for (auto* child : GetChilds(transform)) child->gameObject().SetLayer(layer);
}

void TransformExtension::SetSpriteMaskInteraction(engine::Transform& transform,
                                                  engine::SpriteMaskInteraction spriteMask) {
    for (auto* renderer : transform.gameObject().GetComponentsInChildren<engine::Renderer>(false))
        renderer->maskInteraction = spriteMask;
}

// Three steps of 0.1 each widen one axis while the other narrows, then settle. The last step sets
// x and y to 1 whatever they were before, so this suits objects that rest at that scale; z keeps
// the value it had at the call.
SequenceHandle TransformExtension::DOBreathe(engine::Transform& transform) {
    auto seq = Sequence(transform);
    if (!seq) return seq;
    const float z = transform.localScale().z;
    for (Vec3 step : {Vec3{0.95f, 1.05f, z}, Vec3{1.05f, 0.95f, z}, Vec3{1, 1, z}})
        seq.Append(engine::Scale(transform, step, 0.1f));
    return seq;
}

// Animates y alone and also ends at 1, not at the height the object had before.
SequenceHandle TransformExtension::DOBreatheY(engine::Transform& transform) {
    auto seq = Sequence(transform);
    if (!seq) return seq;
    for (float y : {1.05f, 0.95f, 1.f}) seq.Append(engine::ScaleY(transform, y, 0.1f));
    return seq;
}

SequenceHandle TransformExtension::DOScale(engine::Transform& transform, Vec3 start_scale, Vec3 middle_scale,
                                           float middle_duration, Vec3 end_scale, float end_duration) {
    // Set before the manager is looked up, so the start scale applies at once and even when no
    // sequence can be made.
    transform.SetLocalScale(start_scale);
    auto seq = Sequence(transform);
    if (!seq) return seq;
    seq.Append(engine::Scale(transform, middle_scale, middle_duration));
    seq.Append(engine::Scale(transform, end_scale, end_duration));
    return seq;
}

SequenceHandle TransformExtension::DOScale(engine::Transform& transform, float start_scale,
                                           float middle_scale, float middle_duration, float end_scale,
                                           float end_duration) {
    return DOScale(transform, Vec3{start_scale, start_scale, start_scale},
                   Vec3{middle_scale, middle_scale, middle_scale}, middle_duration,
                   Vec3{end_scale, end_scale, end_scale}, end_duration);
}

// The two moves run one after the other, so durations of 0.2 and 0.3 take 0.5 in all. Positions
// are relative to the parent.
SequenceHandle TransformExtension::DOLocalMove(engine::Transform& transform, Vec3 middle_position,
                                               float middle_duration, Vec3 end_position, float end_duration) {
    auto seq = Sequence(transform);
    if (!seq) return seq;
    seq.Append(engine::LocalMove(transform, middle_position, middle_duration));
    seq.Append(engine::LocalMove(transform, end_position, end_duration));
    return seq.SetEase(engine::Ease::Linear);
}

SequenceHandle TransformExtension::DOLocalMove(engine::Transform& transform, Vec3 middle_position_1,
                                               float middle_duration, Vec3 middle_position_2,
                                               float middle_duration2, Vec3 end_position,
                                               float end_duration) {
    auto seq = Sequence(transform);
    if (!seq) return seq;
    seq.Append(engine::LocalMove(transform, middle_position_1, middle_duration));
    seq.Append(engine::LocalMove(transform, middle_position_2, middle_duration2));
    seq.Append(engine::LocalMove(transform, end_position, end_duration));
    return seq.SetEase(engine::Ease::Linear);
}

// The vectors are the curve's own points in local space, start included; unlike the overloads that
// take an end value, no bend point is added.
TweenHandle TransformExtension::DOLocalBeizer(engine::Transform& transform, float duration,
                                              std::vector<Vec3> vectors,
                                              std::function<void(Vec3)> tweenCallback) {
    return Curve(transform, duration, std::move(vectors), false, std::move(tweenCallback));
}

TweenHandle TransformExtension::DOBeizer(engine::Transform& transform, float duration,
                                         std::vector<Vec3> vectors, std::function<void(Vec3)> tweenCallback) {
    return Curve(transform, duration, std::move(vectors), true, std::move(tweenCallback));
}

// Finds the bend point by going from the middle of the path along v for the path's full length.
// The end takes start's z, so the result stays in that plane. From (0, 0, 0) to (2, 2, 0) the
// length is 2.83, v is (-0.71, 0.71, 0) and the result is (-1, 3, 0).
Vec3 TransformExtension::CurveControl(Vec3 start, Vec3 end, bool towardsOrigin) {
    const Vec3 flatEnd{end.x, end.y, start.z};
    const Vec3 d = flatEnd - start;
    const float length = d.Length();
    const Vec3 middle = start + d / 2;
    // Not the perpendicular: a vertical path overshoots its end and comes back, as designed.
    const Vec3 v = d.y != 0 ? Unit(Vec3{-d.x / d.y, 1, 0}) : Vec3{0, -1, 0};
    // A horizontal path has d.y == 0, which v must not divide by, so it bends straight down: (0,
    // 0, 0) to (4, 0, 0) gives (2, -4, 0). Equal ends have length 0 and give the start itself.
    const Vec3 a = middle + v * length;
    if (!towardsOrigin) return a;
    // Points opposite to v, except on a horizontal path, where both point down and a equals b.
    const Vec3 w = d.y != 0 ? Unit(Vec3{d.x / d.y, -1, 0}) : Vec3{0, -1, 0};
    const Vec3 b = middle + w * length;
    // The candidate nearer the coordinate origin wins and a tie keeps a. From (0, 2, 0) to (2, 4,
    // 0), a is (-1, 5, 0) and b is (3, 1, 0), so b is returned.
    return b.Length() < a.Length() ? b : a;
}

float TransformExtension::FlightSeconds(Vec3 from, Vec3 to, float span) {
    const float distance = engine::Vec2{to.x - from.x, to.y - from.y}.Length();
    return 0.5f + span * std::min(1.f, distance / 15.f);
}

// Only x and y of endValue count; the object keeps its local z. The empty callback at the end is
// skipped by Curve.
TweenHandle TransformExtension::DOLocalBeizer(engine::Transform& transform, float duration, Vec3 endValue) {
    const Vec3 start = transform.localPosition();
    const Vec3 end{endValue.x, endValue.y, start.z};
    return Curve(transform, duration, {start, CurveControl(start, endValue, false), end}, false, {});
}

// The flight stays at startVaule's z. Passing true lets CurveControl choose the bend nearer the
// origin, while the local version always takes the first candidate.
TweenHandle TransformExtension::DOBeizer(engine::Transform& transform, float duration, Vec3 startVaule,
                                         Vec3 endValue) {
    const Vec3 end{endValue.x, endValue.y, startVaule.z};
    return Curve(transform, duration, {startVaule, CurveControl(startVaule, endValue, true), end}, true, {});
}

TweenHandle TransformExtension::DOBeizer(engine::Transform& transform, float duration, Vec3 endValue) {
    return DOBeizer(transform, duration, transform.position(), endValue);
}

TweenHandle TransformExtension::DOBeizer(engine::Transform& transform, Vec3 endValue) {
    return DOBeizer(transform, FlightSeconds(transform.position(), endValue), transform.position(), endValue);
}

TweenHandle TransformExtension::DOBeizer(engine::Transform& transform, Vec3 startVaule, Vec3 endValue) {
    return DOBeizer(transform, FlightSeconds(transform.position(), endValue), startVaule, endValue);
}

// Turns the object towards the beginning of the curve, then flies it along the curve while it
// faces the way it travels. eulerAngles is added to every heading as a fixed offset.
SequenceHandle TransformExtension::DOBeizer2(engine::Transform& transform, Vec3 endValue, Vec3 eulerAngles) {
    const Vec3 start = transform.position();
    const Vec3 end{endValue.x, endValue.y, start.z};
    const float duration = FlightSeconds(start, end, 0.9f);
    std::vector<Vec3> points{start, CurveControl(start, end, false), end};
    // Aims at the point 1 percent along the curve and not at the end, so the turn finishes in the
    // direction in which the flight starts.
    const Vec3 heading = MathHelper::Angle(start, MathHelper::Beizer(points, 0.01f)) + eulerAngles;
    auto seq = Sequence(transform);
    if (!seq) return seq;
    // Turning time follows the size of the angle change: 90 degrees about one axis give 90 / 360 =
    // 0.25.
    const float turn = (heading - transform.eulerAngles()).Length() / 360.f;
    seq.Append(engine::Rotate(transform, heading, turn));
    engine::Handle<engine::GameObject> object(transform.gameObject());
    // Curve calls this before it moves the object, so position() is still the previous point and
    // the angle runs from there to next.
    seq.Append(Curve(transform, duration, points, true, [object, eulerAngles](Vec3 next) {
        if (auto* o = object.get())
            o->transform().SetEulerAngles(MathHelper::Angle(o->transform().position(), next) + eulerAngles);
    }));
    return seq;
}

// Swings z around its starting angle in count half waves, so a whole count ends where it began.
// With strength 10 and count 2 the offset is 10 at progress 0.25, 0 at 0.5 and -10 at 0.75.
TweenHandle TransformExtension::DOShakeRotateZ(engine::Transform& transform, float strength, float count,
                                               float duration) {
    const Vec3 start = transform.localEulerAngles();
    return Progress(transform, duration, [start, strength, count](engine::Transform& t, float progress) {
        // x and y are read afresh at each step, so changes made to them elsewhere during the shake
        // are kept.
        Vec3 angles = t.localEulerAngles();
        angles.z = start.z + strength * std::sin(progress * std::numbers::pi_v<float> * count);
        t.SetLocalEulerAngles(angles);
    });
}

// Both values are set in the parent's space, not in world space.
void GameObjectExtensions::RestWorldPosition(engine::GameObject& object, Vec3 localPosition,
                                             Vec3 localAngles) {
    object.transform().SetLocalPosition(localPosition);
    object.transform().SetLocalEulerAngles(localAngles);
}

void GameObjectExtensions::RestWorldPosition(engine::GameObject& object, Vec3 localPosition, float angle) {
    RestWorldPosition(object, localPosition, Vec3{0, 0, angle});
}

// Draws the line out by moving point 1 from startPosition to endPosition. Point 0 is not touched,
// so the caller has to place it.
TweenHandle LineRendererExtensions::DOLineEnd(engine::LineRenderer& renderer, Vec3 startPosition,
                                              Vec3 endPosition, float duration) {
    // Index 1 needs at least two points; a line that already has more keeps them.
    if (renderer.positionCount() < 2) renderer.SetPositionCount(2);
    renderer.SetPosition(1, startPosition);
    auto* tweens = engine::TweenRunner::For(renderer.world());
    if (!tweens) return {};
    engine::Handle<engine::LineRenderer> line(renderer);
    return engine::TweenProgress(
               *tweens,
               [line, startPosition, endPosition](float t) {
                   if (auto* l = line.get())
                       l->SetPosition(1, startPosition + (endPosition - startPosition) * t);
               },
               duration)
        .SetTarget(engine::TargetOf(renderer));
}

// Schedules the object's destruction after the longest duration among its particle systems, so
// durations of 1 and 2.5 wait 2.5. Nothing is destroyed when no system is found or when one of
// them loops, since a loop has no end to wait for.
void ParticleSystemExtension::DestoryParticleSystem(engine::Transform& transform) {
    auto systems = transform.gameObject().GetComponentsInChildren<engine::ParticleSystem>(false);
    if (systems.empty()) return;
    float longest = 0;
    for (auto* system : systems) {
        if (system->looping) return;
        longest = std::max(longest, system->duration);
    }
    transform.gameObject().world().Destroy(transform.gameObject(), longest);
}

void ParticleSystemExtension::UpdateParticleSystemLayer(engine::Transform& transform, int sortingOrder) {
    for (auto* renderer : transform.gameObject().GetComponentsInChildren<engine::Renderer>(false))
        renderer->sortingOrder = sortingOrder;
}

namespace {

TweenHandle Alpha(engine::SpriteRenderer& renderer, float alpha, float duration) {
    return engine::TweenAlpha(
        renderer, &engine::SpriteRenderer::color,
        [](engine::SpriteRenderer& r, engine::Color c) { r.color = c; }, alpha, duration);
}

}  // namespace

// One round fades alpha to 0, to 1 and back to 0, and lasts three times duration. The object is
// activated first, even if no manager is found.
SequenceHandle SpriteRendererExtension::DOBreathe(engine::SpriteRenderer& renderer, float duration) {
    renderer.gameObject().SetActive(true);
    auto* tweens = engine::TweenRunner::For(renderer.world());
    if (!tweens) return {};
    auto seq = tweens->CreateSequence().SetTarget(engine::TargetOf(renderer));
    for (float alpha : {0.f, 1.f, 0.f}) seq.Append(Alpha(renderer, alpha, duration));
    return seq.SetLoops(-1);
}

// The first four durations fade alpha to 1, 0.5, 1 and 0, and the last two add up to an invisible
// pause. Durations of 1, 1, 1, 1, 2 and 3 make a round of 9.
SequenceHandle SpriteRendererExtension::DOBreathe2(engine::SpriteRenderer& renderer, float duration1,
                                                   float duration2, float duration3, float duration4,
                                                   float duration5, float duration6) {
    renderer.gameObject().SetActive(true);
    // A round ends at alpha 0, so starting from 0 lets the first fade-in begin where a round
    // leaves off.
    renderer.color.a = 0;
    auto* tweens = engine::TweenRunner::For(renderer.world());
    if (!tweens) return {};
    auto seq = tweens->CreateSequence().SetTarget(engine::TargetOf(renderer));
    seq.Append(Alpha(renderer, 1.f, duration1));
    seq.Append(Alpha(renderer, 0.5f, duration2));
    seq.Append(Alpha(renderer, 1.f, duration3));
    seq.Append(Alpha(renderer, 0.f, duration4));
    seq.AppendInterval(duration5);
    seq.AppendInterval(duration6);
    return seq.SetLoops(-1);
}

namespace {

struct GrayMaterialSource {
    std::function<std::shared_ptr<engine::Material>()> source;
    std::shared_ptr<engine::Material> made;
};

// A source that is set is asked on each call and its result is not stored. Otherwise one material
// is created on first use and kept in made for later calls.
std::shared_ptr<engine::Material> GrayMaterial() {
    auto& state = SingletonClass<GrayMaterialSource>::Get();
    if (state.source) return state.source();
    if (!state.made) state.made = engine::Material::CreateGray();
    return state.made;
}

}  // namespace

// An empty function switches back to the built-in gray material. Objects that are already gray
// keep theirs until SetGrayTransform runs on them again.
void TransformExtension::SetGrayMaterialSource(std::function<std::shared_ptr<engine::Material>()> source) {
    SingletonClass<GrayMaterialSource>::Get().source = std::move(source);
}

// Applies to images, renderers and gray labels alike. Turning gray off assigns a null material and
// not the earlier one, so a caller that used a special material has to set it again.
void TransformExtension::SetGrayTransform(engine::Transform* transform, bool gray) {
    if (transform == nullptr) return;
    std::shared_ptr<engine::Material> material = gray ? GrayMaterial() : nullptr;
    engine::GameObject& root = transform->gameObject();
    for (auto* image : root.GetComponentsInChildren<engine::ui::Image>(true)) image->SetMaterial(material);
    for (auto* renderer : root.GetComponentsInChildren<engine::Renderer>(true)) {
        // Asset and path are written together so that the reference does not name one material
        // while holding another; without a material the path is empty.
        renderer->sharedMaterial.asset = material;
        renderer->sharedMaterial.path = material ? material->name : std::string();
    }
    for (auto* label : root.GetComponentsInChildren<IGrayLabel>(true)) label->SetGray(gray);
}

// Waits 0.1, then scrolls the nearest ScrollRect above the item towards it. Sizes and positions
// are read inside the callback, so they are those after the wait and not those at the call.
void TransformExtension::CenterToSelected(engine::ui::RectTransform* rectTransform, float duration) {
    if (rectTransform == nullptr) return;
    engine::TweenManager* tweens = engine::TweenRunner::For(rectTransform->world());
    if (tweens == nullptr) return;
    engine::Handle<engine::ui::RectTransform> item(*rectTransform);
    engine::SequenceHandle seq = tweens->CreateSequence();
    seq.AppendInterval(0.1f);
    seq.AppendCallback([item, duration, tweens] {
        // The item may be gone after the wait, and it may have no scroll view or content; in these
        // cases nothing moves.
        engine::ui::RectTransform* rect = item.get();
        if (rect == nullptr) return;
        auto* view = rect->gameObject().GetComponentInParent<engine::ui::ScrollRect>();
        if (view == nullptr || !view->content) return;
        const engine::Rect content = view->content->rect();
        const engine::Rect own = rect->rect();
        const engine::Vec2 p = rect->data().anchoredPosition;
        auto target = [](float pos, float size, float whole) {
            // Content without size cannot be divided by, so it maps to 0.
            if (whole <= 0) return 0.0f;
            // Turns the position into a share of the content, pushed one item size outwards from
            // the middle. With size 100 and whole 1000, 300 gives 0.2 and 700 gives 0.8; 950 gives
            // 1.05, which is clamped to 1.
            float t = pos < whole / 2 ? (pos - size) / whole : (pos + size) / whole;
            return std::clamp(t, 0.0f, 1.0f);
        };
        // The scroll tweens run on after this callback has returned, so they hold the view by
        // handle and do nothing once it is gone.
        engine::Handle<engine::ui::ScrollRect> h(*view);
        if (view->horizontal) {
            float x = target(p.x, own.width, content.width);
            engine::TweenTo<float>(
                *tweens, [h] { return h ? h->horizontalNormalizedPosition() : 0.0f; },
                [h](float v) {
                    if (h) h->SetHorizontalNormalizedPosition(v);
                },
                x, duration)
                .SetTarget(engine::TargetOf(*view));
        }
        // Tested separately from horizontal, so a view that scrolls both ways gets two tweens
        // running side by side.
        if (view->vertical) {
            float y = target(p.y, own.height, content.height);
            engine::TweenTo<float>(
                *tweens, [h] { return h ? h->verticalNormalizedPosition() : 0.0f; },
                [h](float v) {
                    if (h) h->SetVerticalNormalizedPosition(v);
                },
                y, duration)
                .SetTarget(engine::TargetOf(*view));
        }
    });
}

}  // namespace kestova
