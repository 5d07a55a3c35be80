// Base of the overlays that sit on a cell or on the element in it, stacked by OrderIndex.
#pragma once

#include <cstdint>
#include <string>

#include "board/model/CandySprite.h"
#include "engine/core/Object.h"

namespace kestova {

class BaseGrid;
class BoardServices;
class SlotSprite;

// The side of a cell a wall closes: towards the cell below, or towards the cell on the right.
enum class LockDirection : std::int32_t { Down = 0, Right = 1 };

class BaseExtra : public CandySprite {
public:
    // The carrier, a cell or an element; set by the start hook.
    engine::Handle<SlotSprite> _Slot;

    // The carrier's cell: the carrier itself, or the element's cell.
    BaseGrid* Grid() const;

    void UpdateLayer(int sortingOrder) override;

    // An overlay is busy by its own marks alone, as a piece is.
    using AnimationSprite::IsAnimation;
    bool IsAnimation() const final { return Marked(); }

    virtual bool IsShuffleable() const { return false; }
    virtual bool IsMatchable() const { return false; }
    virtual bool IsComposite() const { return false; }
    virtual bool IsDropable() const { return false; }
    virtual bool IsMoveable() const { return false; }
    virtual bool IsGrasslandable() const { return false; }
    virtual int OrderIndex() const = 0;
    virtual void EdgeMatched(const std::string& step_identifier, bool isBomb) {
        (void)step_identifier, (void)isBomb;
    }
    virtual void Matched() {}
    virtual bool IsDirectionLock(LockDirection direction) const {
        (void)direction;
        return false;
    }
    // A real overlay keeps its carrier covered; marks, portals, walls and frames do not.
    virtual bool IsRealExtra() const { return true; }
    virtual bool IsMultilayer() const = 0;
    virtual bool IsObstacle() const = 0;
    virtual bool IsCoverAvailable() const = 0;
    // Leaves the carrier: counted for the goals, its cell busy for `duration`, destroyed after it.
    virtual void DODestroy(float duration);

    // Finds the carrier once the overlay sits in its place; also run by the start hook.
    void FindCarrier();

protected:
    void Start() override;
    BoardServices* Board() const;
};

}  // namespace kestova
