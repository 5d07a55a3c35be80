// Overlays in layers with one look per remaining layer: ice, and the spider that hops after each move.
#pragma once

#include <string>
#include "engine/core/ComponentRegistry.h"

#include "board/model/BaseExtra.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace kestova {

class LayeredExtra : public BaseExtra {
public:
    // The current look, made from the kind's template for the remaining layers.
    engine::Handle<engine::GameObject> child;

    void SetLife(int life) override;
    bool EatMatch() const override { return true; }
    bool IsDropable() const override { return true; }
    int OrderIndex() const override { return 15; }
    bool IsMultilayer() const override { return true; }
    bool IsObstacle() const override { return true; }
    bool IsCoverAvailable() const override { return false; }

protected:
    // "Jelly" or "Spider": looks are "<kind>_<layers>.prefab".
    virtual const char* LookName() const = 0;
    // One layer off: the look changes and the overlay is busy a moment, or it leaves with the last layer.
    void PeelLayer(bool countScore);
};

// Ice over a cell or a piece.
class Jelly : public LayeredExtra {
public:
    bool IsMatchable() const override { return true; }
    void Matched() override { PeelLayer(true); }

protected:
    const char* LookName() const override { return "Jelly"; }
};

// A spider on a piece; after every settled move it hops onto a neighbouring plain piece.
class Spider : public LayeredExtra {
public:
    void Matched() override { PeelLayer(false); }
    // One hop; run by the board's step-end event.
    void Hop();

protected:
    const char* LookName() const override { return "Spider"; }
    void Start() override;
};

KESTOVA_DECLARE_COMPONENT(Jelly);
KESTOVA_DECLARE_COMPONENT(Spider);

}  // namespace kestova
