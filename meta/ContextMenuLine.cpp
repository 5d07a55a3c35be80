/*
 * Lays a dotted line out as child objects: Start measures the segment sprite, clears old children
 * and calls DrawDottedLine, which fills two parallel lists of positions and angles; Render turns
 * them into segment pieces and adds the corner dots. A redraw needs Clear first, since
 * DrawDottedLine appends to the lists and Render draws whatever they hold. The fade alpha is
 * shared: new pieces take the current value, and SetFadeInAlpha repaints those already there.
 */
#include "meta/ContextMenuLine.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace kestova {

float ContextMenuLine::SegmentLengthFromSprite() const {
    return Segment ? Segment->rect.width * Size : 0.0f;
}

// Replaces a length given earlier through SetSegmentLength with the sprite's own.
void ContextMenuLine::Start() {
    _segmentLength = SegmentLengthFromSprite();
    EditorMode = false;
    Clear();
    DrawDottedLine(Points);
}

void ContextMenuLine::Clear() {
    for (engine::Transform* child : transform().children()) world().Destroy(child->gameObject());
    _pointList.clear();
    _angleList.clear();
}

void ContextMenuLine::DrawDottedLine(const std::vector<engine::Vec2>& points) {
    if (Points.size() < 2) return;
    if (std::fabs(_segmentLength) < 0.0001f) _segmentLength = SegmentLengthFromSprite();
    const float s = _segmentLength;
    for (size_t i = 0; i + 1 < points.size() && _pointList.size() <= kMaxPoints; ++i) {
        const engine::Vec2 p0 = points[i], p1 = points[i + 1];
        const engine::Vec2 d{p1.x - p0.x, p1.y - p0.y};
        const float L = std::hypot(d.x, d.y);
        // Without a positive segment length the cursor would never advance: dots only.
        if (!(s > 0) || L == 0) continue;
        const float ratio = L / s;
        // Nearest whole number, an exact half rounding down.
        float n = std::floor(ratio);
        // With L = 100 and s = 30 the ratio is 3.33, so n = 3 and step = 33.3: the gaps stretch a
        // little so that a whole number of them fits between the corners.
        if (ratio - n > 0.5f) n += 1;
        // A stretch of half a segment or less, such as 10 against 30, gets no segment.
        if (n == 0) continue;
        const float step = L / n;
        const engine::Vec2 dir{d.x / L, d.y / L};
        const engine::Vec2 ref{dir.x > 0 ? 1.0f : -1.0f, 0};
        // Rounding can push the product just past 1, where acos gives NaN.
        const float cosA = std::clamp(ref.x * dir.x + ref.y * dir.y, -1.0f, 1.0f);
        const float a = std::acos(cosA) * 180.0f / 3.14159265358979f;
        // Stays within -90 to 90, measured from the horizontal on the line's own side: direction
        // (1, 1) gives 45 and (-1, 1) gives -45, the same slope as 135 without turning the sprite
        // upside down.
        const float angle = (dir.x > 0 ? 1.0f : -1.0f) * (dir.y > 0 ? 1.0f : -1.0f) * a;
        const float advance = std::max(s / 2, step);
        engine::Vec2 cursor = p0;
        auto dist = [](engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
        while (dist(cursor, p0) < L && _pointList.size() <= kMaxPoints) {
            // Keeps half a step free at both corners: with step 33.3 on a length of 100, the
            // cursors at 0 and 100 are dropped and segments land at 33.3 and 66.7.
            if (dist(cursor, p0) > step / 2 && dist(cursor, p1) > step / 2) {
                _pointList.push_back(cursor);
                _angleList.push_back(angle);
            }
            cursor = {cursor.x + dir.x * advance, cursor.y + dir.y * advance};
        }
    }
    Render();
}

void ContextMenuLine::Render() {
    for (size_t i = 0; i < _pointList.size(); ++i)
        DrawOneSegment(int(i + 1), _pointList[i], _angleList[i], Segment.asset);
    // A dot goes on each point but the last, so the far end of the line stays without one.
    for (size_t i = 0; i + 1 < Points.size(); ++i) DrawOneSegment(0, Points[i], 0, Dot.asset);
}

void ContextMenuLine::DrawOneSegment(int idx, engine::Vec2 position, float angle,
                                     const std::shared_ptr<engine::Sprite>& sprite) {
    engine::GameObject& piece = world().CreateObject(std::to_string(idx), &transform());
    piece.SetLayer(gameObject().layer());
    piece.AddComponent<engine::ui::RectTransform>();
    auto& image = piece.AddComponent<engine::ui::Image>();
    image.raycastTarget = false;
    if (sprite) {
        image.SetSprite(sprite);
        image.SetNativeSize();
    }
    engine::Color c = image.color();
    c.a = _fadeInAlpha;
    image.SetColor(c);
    piece.transform().SetLocalPosition({position.x, position.y, 0});
    piece.transform().SetLocalScale({Size, Size, Size});
    piece.transform().SetLocalEulerAngles({0, 0, angle});
}

void ContextMenuLine::SetFadeInAlpha(float alpha) {
    _fadeInAlpha = alpha;
    for (engine::Transform* child : transform().children())
        if (auto* image = child->gameObject().GetComponent<engine::ui::Image>()) {
            engine::Color c = image->color();
            c.a = alpha;
            image->SetColor(c);
        }
}

void ContextMenuLine::FadeIn(float duration) {
    SetFadeInAlpha(0);
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) return SetFadeInAlpha(1);
    // The tween may outlive the line; the handle then tests false, the getter answers the end
    // value 1 and the setter does nothing.
    engine::Handle<ContextMenuLine> self(this);
    engine::TweenTo<float>(
        *tweens, [self] { return self ? self->_fadeInAlpha : 1.0f; },
        [self](float v) {
            if (self) self->SetFadeInAlpha(v);
        },
        1.0f, duration);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ContextMenuLine, Field("Dot", &ContextMenuLine::Dot),
                         Field("Segment", &ContextMenuLine::Segment), Field("Size", &ContextMenuLine::Size),
                         Field("Points", &ContextMenuLine::Points),
                         Field("EditorMode", &ContextMenuLine::EditorMode));

}  // namespace kestova
