/*
 * Keeps the anchor data and the transform's local position in step. Setters change the data and
 * call Place, which writes the pivot's place in the parent to the transform. SyncTransform first
 * works the other way: a move made on the transform since the last placement is folded into the
 * anchored position, then the object is placed again. placedAt_ and placed_ hold that last
 * placement. Template reading and writing of the rect fields is registered here as well.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine::ui {

void RectTransform::SetData(const RectData& data) {
    data_ = data;
    Place();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    data_.anchorMin = v;
    Place();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    data_.anchorMax = v;
    Place();
}
void RectTransform::SetPivot(Vec2 v) {
    data_.pivot = v;
    Place();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    data_.anchoredPosition = v;
    Place();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    data_.sizeDelta = v;
    Place();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    ui::SetSizeWithCurrentAnchors(data_, axis, size, parentRect());
    Place();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    ui::SetInsetAndSizeFromParentEdge(data_, edge, inset, size);
    Place();
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform().parent();
    // Only the direct parent counts: if it has no rect, this object is treated as a root even when
    // a rect lies further up.
    return p != nullptr ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    RectTransform* p = parentRectTransform();
    // An empty parent rect cancels the anchors' part, so a root's size is its size delta.
    return p != nullptr ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
    // Nothing is cached: each call works its way up through the parents, so its cost grows with
    // depth.
    return LocalRect(data_, parentRect());
}

void RectTransform::GetWorldCorners(Vec3 (&corners)[4]) const {
    Rect r = rect();
    const Transform& t = transform();
    // The corners run bottom-left, top-left, top-right, bottom-right in local space.
    corners[0] = t.TransformPoint({r.x, r.y, 0});
    corners[1] = t.TransformPoint({r.x, r.yMax(), 0});
    corners[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
    corners[3] = t.TransformPoint({r.xMax(), r.y, 0});
}

Rect RectTransform::GetWorldBounds() const {
    Vec3 c[4];
    GetWorldCorners(c);
    // Rotation or a negative scale can make any corner the lowest or leftmost, so all four are
    // compared.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool InstallRectTemplateHandler(ComponentRegistry& registry) {
    ComponentRegistry::RectHandler h;
    h.read = [](GameObject& go, const nlohmann::json& j) {
        RectTransform* rt = go.GetComponent<RectTransform>();
        if (rt == nullptr) rt = &go.AddComponent<RectTransform>();
        // Starts from the current data, so keys that are absent or malformed keep their values;
        // the single SetData at the end places the object once.
        RectData d = rt->data();
        auto read = [&](const char* key, Vec2& out) {
            if (!j.contains(key)) return;
            const auto& v = j[key];
            if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
                out = {v[0].get<float>(), v[1].get<float>()};
            } else {
                LogError(std::string("template rect: \"") + key + "\" must be [x, y]; kept " +
                         std::to_string(out.x) + ", " + std::to_string(out.y));
            }
        };
        read("anchorMin", d.anchorMin);
        read("anchorMax", d.anchorMax);
        read("pivot", d.pivot);
        read("anchoredPosition", d.anchoredPosition);
        read("sizeDelta", d.sizeDelta);
        rt->SetData(d);
    };
    h.write = [](const GameObject& go) -> nlohmann::json {
        const RectTransform* rt = go.GetComponent<RectTransform>();
        // Becomes a JSON null for an object that has no rect.
        if (rt == nullptr) return nullptr;
        const RectData& d = rt->data();
        auto pair = [](Vec2 v) { return nlohmann::json::array({v.x, v.y}); };
        return {{"anchorMin", pair(d.anchorMin)},
                {"anchorMax", pair(d.anchorMax)},
                {"pivot", pair(d.pivot)},
                {"anchoredPosition", pair(d.anchoredPosition)},
                {"sizeDelta", pair(d.sizeDelta)}};
    };
    registry.SetRectHandler(std::move(h));
    return true;
}

void RectTransform::SyncTransform() {
    RectTransform* parent = parentRectTransform();
    if (parent == nullptr) {
        SyncTransform(nullptr);
        return;
    }
    const Rect r = parent->rect();
    SyncTransform(&r);
}

// The returned local rect can serve as parentRect for the children, which spares them the climb
// through their ancestors.
Rect RectTransform::SyncTransform(const Rect* parentRect) {
    if (parentRect == nullptr) {  // roots are placed by their canvas
        // Forgets the old placement, so that it is not mistaken for a move if the object later
        // gets a parent rect.
        placed_ = false;
        return LocalRect(data_, Rect{});
    }
    const Vec3 local = transform().localPosition();
    // Placed at x 10 and found at 15, the object gets 5 added to its anchored position, so placing
    // it again does not pull it back.
    if (placed_ && (local.x != placedAt_.x || local.y != placedAt_.y)) {
        data_.anchoredPosition.x += local.x - placedAt_.x;
        data_.anchoredPosition.y += local.y - placedAt_.y;
    }
    PlaceIn(*parentRect);
    return LocalRect(data_, *parentRect);
}

void RectTransform::Place() {
    RectTransform* parent = parentRectTransform();
    if (parent == nullptr) {  // roots are placed by their canvas
        placed_ = false;
        return;
    }
    PlaceIn(parent->rect());
}

void RectTransform::PlaceIn(Rect parentRect) {
    Vec2 p = PivotInParent(data_, parentRect);
    Vec3 local = transform().localPosition();
    // Setting the same place again would drop the kept world matrices of the whole subtree.
    if (local.x != p.x || local.y != p.y) transform().SetLocalPosition({p.x, p.y, local.z});
    // Recorded even when the transform already stood there, since SyncTransform measures later
    // moves from this point.
    placedAt_ = p;
    placed_ = true;
}

}  // namespace engine::ui
