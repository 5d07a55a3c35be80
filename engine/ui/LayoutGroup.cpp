/*
 * Measures objects, places the children of layout groups and resizes objects to fit their content.
 * RunLayout lists the active fitters and groups, parents first, then runs the whole list for the
 * horizontal axis before the vertical one, so heights can follow from settled widths. Sizes flow
 * up: LayoutSizesOf asks an object's elements, and a group answers by measuring its own children.
 * Placements flow down from LayoutChildren through the layout functions to ApplyPlacements.
 * Nothing measured is kept between steps, so each step works from the rects as the earlier ones
 * left them.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

float Along(Vec2 v, Axis a) {
    return a == Axis::Horizontal ? v.x : v.y;
}

void SetAlong(Vec2& v, Axis a, float value) {
    (a == Axis::Horizontal ? v.x : v.y) = value;
}

// One fitter or group to run, in the order the layout pass runs them.
struct LayoutStep {
    // CollectSteps sets exactly one of the two pointers.
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
};

// Each object's fitters, then its groups, parents before children.
void CollectSteps(GameObject& go, std::vector<LayoutStep>& steps, std::vector<ContentSizeFitter*>& fitters,
                  std::vector<LayoutGroup*>& groups) {
    // An inactive object ends the walk for its whole subtree.
    if (!go.activeInHierarchy()) return;
    // The two buffers are shared by the whole recursion to save allocations. That works because
    // their contents are copied into steps before descending, where the child clears them.
    fitters.clear();
    groups.clear();
    go.AppendComponents(fitters);
    go.AppendComponents(groups);
    // Fitters go first so that a group on the same object divides the size its fitter has just
    // set.
    for (ContentSizeFitter* f : fitters) steps.push_back({f, nullptr});
    for (LayoutGroup* g : groups) steps.push_back({nullptr, g});
    for (Transform* child : go.transform().children())
        CollectSteps(child->gameObject(), steps, fitters, groups);
}

}  // namespace

LayoutSizes LayoutSizesOf(GameObject& object, Axis axis) {
    LayoutSizes best;
    for (const auto& c : object.components()) {
        if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
        if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) {
            LayoutSizes s = e->LayoutSizesOn(axis);
            // Each size takes the largest answer on its own: preferred sizes of 80 and 50 give 80,
            // whichever component comes first.
            best.min = std::max(best.min, s.min);
            best.preferred = std::max(best.preferred, s.preferred);
            best.flexible = std::max(best.flexible, s.flexible);
        }
    }
    // An explicit layout element wins wherever it sets a value.
    for (LayoutElement* e : object.GetComponents<LayoutElement>()) {
        if (!e->isActiveAndEnabled()) continue;
        bool h = axis == Axis::Horizontal;
        float min = h ? e->minWidth : e->minHeight;
        float pref = h ? e->preferredWidth : e->preferredHeight;
        float flex = h ? e->flexibleWidth : e->flexibleHeight;
        // An override replaces the measured size, so it can also lower it: 80 with a
        // preferredWidth of 40 becomes 40. Zero counts as a set value. With several elements on
        // one object, the later one in the list wins.
        if (min >= 0) best.min = min;
        if (pref >= 0) best.preferred = pref;
        if (flex >= 0) best.flexible = flex;
    }
    return best;
}

// Keeps the order of the transform's children, which is the order in which they are laid out.
// Children that are inactive or lack a RectTransform take no slot.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeInHierarchy()) continue;
        RectTransform* rt = go.GetComponent<RectTransform>();
        if (rt == nullptr) continue;
        // One enabled element with ignoreLayout is enough to take the child out, whatever the
        // others say.
        bool ignored = false;
        for (LayoutElement* e : go.GetComponents<LayoutElement>())
            ignored |= e->isActiveAndEnabled() && e->ignoreLayout;
        if (!ignored) out.push_back(rt);
    }
    return out;
}

// Adds the RectTransform when it is missing, so even a measuring call such as
// GridLayoutGroup::LayoutSizesOn can change the object.
RectTransform& LayoutGroup::selfRect() const {
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (rt == nullptr) rt = &gameObject().AddComponent<RectTransform>();
    return *rt;
}

// Takes pos as the distance from the parent's left or top edge and touches only the given axis, so
// the horizontal result survives the vertical pass.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, Axis axis, float pos, float size) {
    RectData d = child.data();
    // Layout positions grow downwards while rects grow upwards, so the vertical axis is pinned to
    // the top, at 1. With both anchors on one point, sizeDelta is the size itself.
    float corner = axis == Axis::Horizontal ? 0.f : 1.f;
    SetAlong(d.anchorMin, axis, corner);
    SetAlong(d.anchorMax, axis, corner);
    SetAlong(d.sizeDelta, axis, size);
    // The anchored position refers to the pivot, not the edge. With pos 10, size 20 and pivot 0.5
    // the result is 20 horizontally and -20 vertically.
    float pivot = Along(d.pivot, axis);
    SetAlong(d.anchoredPosition, axis,
             axis == Axis::Horizontal ? pos + size * pivot : -pos - size * (1 - pivot));
    child.SetData(d);
}

void LayoutGroup::ApplyPlacements(const std::vector<RectTransform*>& rects,
                                  const std::vector<LayoutPlacement>& placed, Axis axis) {
    // Pairs rects and placements by index, so both lists must keep the order of LayoutChildren;
    // extra entries on either side are left alone.
    for (size_t i = 0; i < rects.size() && i < placed.size(); ++i) {
        const LayoutPlacement& p = placed[i];
        if (axis == Axis::Horizontal)
            SetChildAlongAxis(*rects[i], axis, p.x, p.width);
        else
            SetChildAlongAxis(*rects[i], axis, p.y, p.height);
    }
}

LinearLayoutSettings HorizontalOrVerticalLayoutGroup::Settings() const {
    LinearLayoutSettings s;
    s.padding = padding;
    s.spacing = spacing;
    s.childAlignment = childAlignment;
    s.controlChildWidth = childControlWidth;
    s.controlChildHeight = childControlHeight;
    s.forceExpandWidth = childForceExpandWidth;
    s.forceExpandHeight = childForceExpandHeight;
    return s;
}

std::vector<LayoutChild> HorizontalOrVerticalLayoutGroup::Children(
    const std::vector<RectTransform*>& rects) const {
    std::vector<LayoutChild> out;
    for (RectTransform* rt : rects) {
        // The current size goes along with the measured ones, for the axes on which the group does
        // not control its children. Measuring a child that is itself a group comes back here for
        // its own children, so the cost grows with nesting.
        Rect r = rt->rect();
        out.push_back({LayoutSizesOf(rt->gameObject(), Axis::Horizontal),
                       LayoutSizesOf(rt->gameObject(), Axis::Vertical),
                       {r.width, r.height}});
    }
    return out;
}

void HorizontalOrVerticalLayoutGroup::SetLayoutOn(Axis axis) {
    std::vector<RectTransform*> rects = LayoutChildren();
    // LayoutLinear works out both axes each time, but only the requested one is applied. The
    // vertical pass therefore starts from the widths set by the horizontal one.
    Rect self = selfRect().rect();
    ApplyPlacements(rects, LayoutLinear({self.width, self.height}, Children(rects), Settings(), horizontal_),
                    axis);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::LayoutSizesOn(Axis axis) {
    return LinearGroupSizes(Children(LayoutChildren()), Settings(), horizontal_, axis);
}

GridLayoutSettings GridLayoutGroup::Settings() const {
    GridLayoutSettings s;
    s.padding = padding;
    s.cellSize = cellSize;
    s.spacing = spacing;
    s.startCorner = startCorner;
    s.startAxisHorizontal = startAxisHorizontal;
    s.childAlignment = childAlignment;
    s.constraint = constraint;
    s.constraintCount = constraintCount;
    return s;
}

void GridLayoutGroup::SetLayoutOn(Axis axis) {
    std::vector<RectTransform*> rects = LayoutChildren();
    Rect self = selfRect().rect();
    // A grid needs only the number of children, as cellSize stands in for their own sizes.
    ApplyPlacements(rects, LayoutGrid({self.width, self.height}, static_cast<int>(rects.size()), Settings()),
                    axis);
}

LayoutSizes GridLayoutGroup::LayoutSizesOn(Axis axis) {
    // The width is passed for either axis, since the number of columns, and so the height, can
    // depend on it. By the vertical pass the horizontal one has already settled it.
    return GridGroupSizes(static_cast<int>(LayoutChildren().size()), Settings(), axis,
                          selfRect().rect().width);
}

void ContentSizeFitter::SetLayoutOn(Axis axis) {
    FitMode mode = axis == Axis::Horizontal ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    // Unlike selfRect, a fitter adds no RectTransform; without one there is nothing to resize.
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (rt == nullptr) return;
    LayoutSizes s = LayoutSizesOf(gameObject(), axis);
    // Measures the object with its own group included, so a fitter beside a group wraps the
    // group's children.
    rt->SetSizeWithCurrentAnchors(axis, mode == FitMode::MinSize ? s.min : s.preferred);
}

void RunLayout(RectTransform& root) {
    // A world without fitters or groups has nothing to lay out.
    World& world = root.world();
    if (world.FindFirst<ContentSizeFitter>() == nullptr && world.FindFirst<LayoutGroup>() == nullptr) return;
    std::vector<LayoutStep> steps;
    std::vector<ContentSizeFitter*> fitters;
    std::vector<LayoutGroup*> groups;
    CollectSteps(root.gameObject(), steps, fitters, groups);
    // Placing rects wakes no hooks, so the steps found hold for both axes.
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        for (const LayoutStep& step : steps) {
            // The list is built once, so each component's state is checked again just before it
            // runs.
            if (step.fitter != nullptr && step.fitter->isActiveAndEnabled()) step.fitter->SetLayoutOn(axis);
            if (step.group != nullptr && step.group->isActiveAndEnabled()) step.group->SetLayoutOn(axis);
        }
    }
}

}  // namespace engine::ui

bool engine::FieldCodec<engine::ui::Padding>::Read(const nlohmann::json& j, ui::Padding& out,
                                                   FieldReadContext&) {
    float v[4] = {};
    // Needs exactly four numbers; on failure out keeps its previous value.
    if (!detail::ReadFloats(j, v, 4, 4)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

void engine::FieldCodec<engine::ui::Padding>::Write(const ui::Padding& p, nlohmann::json& out,
                                                    FieldWriteContext&) {
    // This order has to match Read, which assigns the four numbers by position.
    out = nlohmann::json::array({p.left, p.right, p.top, p.bottom});
}

namespace engine::ui {

// The two linear groups register the same fields. The direction, horizontal_, is not among them,
// so it is not set through this list.
KESTOVA_DEFINE_COMPONENT(HorizontalLayoutGroup, Field("padding", &HorizontalLayoutGroup::padding),
                         Field("childAlignment", &HorizontalLayoutGroup::childAlignment),
                         Field("spacing", &HorizontalLayoutGroup::spacing),
                         Field("childControlWidth", &HorizontalLayoutGroup::childControlWidth),
                         Field("childControlHeight", &HorizontalLayoutGroup::childControlHeight),
                         Field("childForceExpandWidth", &HorizontalLayoutGroup::childForceExpandWidth),
                         Field("childForceExpandHeight", &HorizontalLayoutGroup::childForceExpandHeight));
KESTOVA_DEFINE_COMPONENT(VerticalLayoutGroup, Field("padding", &VerticalLayoutGroup::padding),
                         Field("childAlignment", &VerticalLayoutGroup::childAlignment),
                         Field("spacing", &VerticalLayoutGroup::spacing),
                         Field("childControlWidth", &VerticalLayoutGroup::childControlWidth),
                         Field("childControlHeight", &VerticalLayoutGroup::childControlHeight),
                         Field("childForceExpandWidth", &VerticalLayoutGroup::childForceExpandWidth),
                         Field("childForceExpandHeight", &VerticalLayoutGroup::childForceExpandHeight));
// These are the inputs that Settings copies for LayoutGrid and GridGroupSizes; a new setting has
// to be added in both places.
KESTOVA_DEFINE_COMPONENT(GridLayoutGroup, Field("padding", &GridLayoutGroup::padding),
                         Field("childAlignment", &GridLayoutGroup::childAlignment),
                         Field("cellSize", &GridLayoutGroup::cellSize),
                         Field("spacing", &GridLayoutGroup::spacing),
                         Field("startCorner", &GridLayoutGroup::startCorner),
                         Field("startAxisHorizontal", &GridLayoutGroup::startAxisHorizontal),
                         Field("constraint", &GridLayoutGroup::constraint),
                         Field("constraintCount", &GridLayoutGroup::constraintCount));
// One mode per axis, so an object can fit its height to the content while its width stays
// Unconstrained.
KESTOVA_DEFINE_COMPONENT(ContentSizeFitter, Field("horizontalFit", &ContentSizeFitter::horizontalFit),
                         Field("verticalFit", &ContentSizeFitter::verticalFit));

}  // namespace engine::ui
