/*
 * Decides from a renderer's sorting position whether a mask acts on it, and registers the mask's
 * fields by name.
 */
#include "engine/render/SpriteMask.h"

#include <utility>

namespace engine {

bool SpriteMask::Affects(int sortingLayer, int sortingOrder) const {
    if (!isCustomRangeActive) return true;
    // Pairs compare the layer first and the order second. With back (0, 2) and front (1, 0),
    // position (0, 2) is outside while (0, 9) and (1, 0) are inside.
    const std::pair key{sortingLayer, sortingOrder};
    return key > std::pair{backSortingLayer, backSortingOrder} &&
           key <= std::pair{frontSortingLayer, frontSortingOrder};
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(SpriteMask, Field("sprite", &SpriteMask::sprite),
                         Field("isCustomRangeActive", &SpriteMask::isCustomRangeActive),
                         Field("frontSortingLayer", &SpriteMask::frontSortingLayer),
                         Field("frontSortingOrder", &SpriteMask::frontSortingOrder),
                         Field("backSortingLayer", &SpriteMask::backSortingLayer),
                         Field("backSortingOrder", &SpriteMask::backSortingOrder));

}  // namespace engine
