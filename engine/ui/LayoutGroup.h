// Layout groups: place and size the children of an object in a row, a column or a grid.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutMath.h"

namespace engine::ui {

class RectTransform;

// Base of the groups; also tells the groups above it how big it wants to be.
class LayoutGroup : public Component, public ILayoutElement {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children along one axis; the layout pass runs the horizontal axis before the vertical.
    virtual void SetLayoutOn(Axis axis) = 0;

protected:
    // Active children with a rect that do not ignore layout, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    RectTransform& selfRect() const;
    // Anchors the child to the top-left corner and places it, inset from the left or top edge.
    static void SetChildAlongAxis(RectTransform& child, Axis axis, float pos, float size);
    // Applies one axis of the computed places to the children.
    static void ApplyPlacements(const std::vector<RectTransform*>& rects,
                                const std::vector<LayoutPlacement>& placed, Axis axis);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void SetLayoutOn(Axis axis) override;
    LayoutSizes LayoutSizesOn(Axis axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool horizontal) : horizontal_(horizontal) {}

private:
    LinearLayoutSettings Settings() const;
    std::vector<LayoutChild> Children(const std::vector<RectTransform*>& rects) const;
    bool horizontal_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing;
    GridCorner startCorner = GridCorner::UpperLeft;
    bool startAxisHorizontal = true;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void SetLayoutOn(Axis axis) override;
    LayoutSizes LayoutSizesOn(Axis axis) override;

private:
    GridLayoutSettings Settings() const;
};

// Sizes its own rect to the min or preferred size of its content.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutOn(Axis axis);
};

}  // namespace engine::ui

// Template text of a padding: [left, right, top, bottom].
template <>
struct engine::FieldCodec<engine::ui::Padding> {
    static bool Read(const nlohmann::json& j, ui::Padding& out, FieldReadContext&);
    static void Write(const ui::Padding& p, nlohmann::json& out, FieldWriteContext&);
};

namespace engine::ui {

KESTOVA_DECLARE_COMPONENT(HorizontalLayoutGroup);
KESTOVA_DECLARE_COMPONENT(VerticalLayoutGroup);
KESTOVA_DECLARE_COMPONENT(GridLayoutGroup);
KESTOVA_DECLARE_COMPONENT(ContentSizeFitter);

// Lays out the subtree now: fitters and groups, horizontally then vertically, parents before children.
void RunLayout(RectTransform& root);

}  // namespace engine::ui
