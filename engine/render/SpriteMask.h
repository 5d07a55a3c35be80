// Cuts the area of its sprite out for renderers that draw inside or outside masks.
#pragma once

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteMask : public Component {
public:
    // The sprite's rectangle is the shape; its transparent texels do not count.
    AssetRef<Sprite> sprite;
    // Without a custom range the mask acts on every renderer; with it only on
    // renderers ordered after (backSortingLayer, backSortingOrder) and up to (front...).
    bool isCustomRangeActive = false;
    int frontSortingLayer = 0;
    int frontSortingOrder = 0;
    int backSortingLayer = 0;
    int backSortingOrder = 0;

    bool Affects(int sortingLayer, int sortingOrder) const;
};

KESTOVA_DECLARE_COMPONENT(SpriteMask);

}  // namespace engine
