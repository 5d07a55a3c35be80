// The overlays without layers: glass, chains, portals, walls, event tokens, collect marks, extra moves.
#pragma once

#include "board/model/BaseExtra.h"
#include "board/model/BaseGrid.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

// A mark on a cell that allows everything and covers nothing: portals, walls, collect marks, frames.
class OpenExtra : public BaseExtra {
public:
    bool IsShuffleable() const override { return true; }
    bool IsMatchable() const override { return true; }
    bool IsComposite() const override { return true; }
    bool IsDropable() const override { return true; }
    bool IsMoveable() const override { return true; }
    bool IsGrasslandable() const override { return true; }
    bool IsRealExtra() const override { return false; }
    bool IsMultilayer() const override { return false; }
    bool IsObstacle() const override { return false; }
    bool IsCoverAvailable() const override { return true; }
};

// A pane over a cell; breaking it does not stop the hit from reaching what lies below.
class Glass : public BaseExtra {
public:
    bool IsShuffleable() const override { return true; }
    bool IsMatchable() const override { return true; }
    bool IsComposite() const override { return true; }
    bool IsDropable() const override { return true; }
    bool IsMoveable() const override { return true; }
    int OrderIndex() const override { return 1; }
    bool IsMultilayer() const override { return true; }
    bool IsObstacle() const override { return false; }
    bool IsCoverAvailable() const override { return true; }
    void Matched() override;
};

// A chain that holds its piece in place.
class Lock : public BaseExtra {
public:
    bool IsMatchable() const override { return true; }
    int OrderIndex() const override { return 18; }
    bool IsMultilayer() const override { return true; }
    bool IsObstacle() const override { return true; }
    bool IsCoverAvailable() const override { return false; }
    bool EatMatch() const override { return true; }
    void Matched() override;
};

// Pieces reaching an entrance continue at the exit with the same tag.
class Portal final : public OpenExtra {
public:
    // Set in the template: true for an entrance.
    bool IsCollectPortal = false;
    // The partner portal's cell, linked by the board once it is built.
    engine::Handle<BaseGrid> _Grid;

    int OrderIndex() const override { return 25; }
};

// A wall on one side of its cell; the board breaks it.
class TrumpWall : public OpenExtra {
public:
    // Set in the template.
    LockDirection Direction = LockDirection::Down;

    int OrderIndex() const override { return 25; }
    bool IsDirectionLock(LockDirection direction) const override { return Direction == direction; }
};

// A token carried by a piece: it goes wherever the piece goes and pays out when the piece is matched.
class PieceToken : public BaseExtra {
public:
    bool IsMatchable() const override { return true; }
    bool IsComposite() const override { return true; }
    bool IsDropable() const override { return true; }
    bool IsMoveable() const override { return true; }
    int OrderIndex() const override { return 12; }
    bool IsMultilayer() const override { return true; }
    bool IsCoverAvailable() const override { return false; }
};

// The building-event token on a plain piece.
class BuildActivity : public PieceToken {
public:
    bool IsObstacle() const override { return false; }
    void Matched() override;
};

// Marks the cells where collectible elements leave the board.
class CollectExtra : public OpenExtra {
public:
    int OrderIndex() const override { return 5; }
};

// A token worth three extra moves.
class ExtraSteps : public PieceToken {
public:
    bool IsObstacle() const override { return true; }
    void Matched() override;
};

KESTOVA_DECLARE_COMPONENT(Glass);
KESTOVA_DECLARE_COMPONENT(Lock);
KESTOVA_DECLARE_COMPONENT(Portal);
KESTOVA_DECLARE_COMPONENT(TrumpWall);
KESTOVA_DECLARE_COMPONENT(BuildActivity);
KESTOVA_DECLARE_COMPONENT(CollectExtra);
KESTOVA_DECLARE_COMPONENT(ExtraSteps);

}  // namespace kestova
