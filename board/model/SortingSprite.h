// Spreads one drawing order over every renderer under a piece, nested parts drawing above their base.
#pragma once

#include <any>
#include <string_view>

#include "engine/core/ComponentRegistry.h"
#include "framework/DelayBehaviour.h"

namespace kestova {

// Interface widgets that draw inside a piece (skeletal widgets, canvases) take their order through this.
class SortingLayerTarget {
public:
    virtual ~SortingLayerTarget() = default;
    virtual void UpdateLayer(int sortingOrder) = 0;
};

class SortingSprite : public DelayBehaviour {
public:
    // Each renderer gets sortingOrder plus the post-order index of its object among the descendants;
    // the object itself counts as index -1.
    void UpdateSortingLayer(int sortingOrder);

    void OnMessage(std::string_view name, const std::any& arg) override;
};

KESTOVA_DECLARE_COMPONENT(SortingSprite);

}  // namespace kestova
