// Base of the short-lived effect objects a fired special piece leaves on the board: they hit their reach
// over a fraction of a second, break walls, nudge the pieces around, pass a hit on and destroy themselves.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/model/BoardSpriteHelper.h"
#include "engine/core/Object.h"
#include "engine/tween/TransformTweens.h"
#include "framework/DelayBehaviour.h"
#include "framework/Point.h"

namespace engine {
class Transform;
}

namespace kestova {

class BaseElement;
class BaseGrid;
class BoardSprite;

class BaseBooster : public DelayBehaviour {
public:
    using LandingAction = std::function<void(BaseGrid&)>;

    // The fired piece's cell; every distance of the effect is measured from it.
    engine::Handle<BaseGrid> MainGrid;
    // The clearing pass that fired the effect; every hit piece gets it, so chains share it.
    std::string step_identifier;
    // Lays grass on the hit cells as if the effect's own cell were grass. Read no earlier than the end of
    // the creating frame, so the factory may set it right after creation.
    bool IsGrasslandGrid = false;

    // Stores the cell and the pass, and marks the reach busy (style Bombing, named AnimationName()).
    void Initialized(const std::string& step_identifier, BaseGrid& grid1);
    // The waiting look: pops in and shakes until StartRunning.
    void StartShake();
    // Stops the waiting shake, runs the effect and drops the "background" child when there is one.
    void StartRunning(LandingAction action = {});
    // Every renderer below the effect draws from order 265 up.
    void UpdateLayer();
    // The effect's cell is grass now, or the effect was made to lay grass.
    bool IsMainGrasslandGrid() const;
    // Gives the neighbours of the emptied cells that lie outside the reach the hit a bomb passes on.
    void DestoryEdgeGrids(const std::string& step_identifier, const std::vector<BaseGrid*>& grids);

    // The board of MainGrid, or none once it is gone.
    BoardSprite* Board() const;

    // The kind's own start; nothing in the base.
    virtual void Running(LandingAction action) { (void)action; }
    // The ripple: each cell is hit after Intervaly(cell); the object goes 0.2 s after the last hit, or at
    // once for an empty list.
    virtual void DestoryGrids(std::vector<BaseGrid*> grids);
    // max(0, (d - 1.1) * k) seconds, d the world distance from MainGrid.
    virtual float Intervaly(const BaseGrid& grid) const;
    // Hits one cell; adds it to `grids` when it was emptied; true when it blocks a travelling effect.
    virtual bool DestoryGrid(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids);
    // The reach, marked busy for the effect's whole life.
    virtual std::vector<BaseGrid*> GetGrids() { return {}; }
    virtual std::vector<Point> GetDestoryWalls() { return {}; }
    // The cells whose pieces get nudged.
    virtual std::vector<BaseGrid*> GetForceGrids() { return {}; }
    // The visible cells above, below, left and right of `grid`.
    std::vector<BaseGrid*> GetEdges(const BaseGrid& grid) const;
    // Names the busy marks and the style handed to hit pieces.
    virtual std::string AnimationName() const { return "BaseBooster"; }

    // Whether any effect object is alive in the world of `board`.
    static bool AnyAlive(const BoardSprite& board);
    // One pass of the board's waiting shake (a waiting effect, a piece a colour-bomb line has reached).
    static engine::ShakeSettings WaitingShake();

protected:
    // The base's `Intervaly` constant.
    virtual float IntervalyFactor() const { return 0.07f; }
    // How a removed piece that no goal wants leaves: the base pops it away from MainGrid and back, line
    // effects towards it (`towards` true).
    void PopPiece(BaseElement& piece, BaseGrid& cell, bool towards);
    // The shared part of the hit after the flash; `towards` as for PopPiece.
    bool HitCell(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids, bool towards);
    // How the hit lets a removed piece that no goal wants go; PopPiece in the base.
    virtual void PopRemoved(BaseElement& piece, BaseGrid& cell, bool towards) {
        PopPiece(piece, cell, towards);
    }
    // MainGrid's board point, (0, 0) without one.
    Point Center() const;
    // The visible cells at the points, in their order; none without a board.
    std::vector<BaseGrid*> VisibleAt(const std::vector<Point>& points) const;
    // Sends a removed piece to its goal counter; false when no goal wants it.
    bool FlyToGoal(BaseElement& piece, BaseGrid& cell);
    // Destroys the effect object after `seconds` of game time.
    void DestroySelf(float seconds);
    // Runs `action` after `seconds` on the tween clock (at the next tween update for 0); dropped when the
    // effect is gone by then.
    void After(float seconds, std::function<void()> action);

    void OnDestroy() override;

    AddForceMethod _ForceMethod = BoardSpriteHelper::AddNormalBombForce;

private:
    // The cells Initialized marked busy and the mark's name; the destruction takes away exactly these.
    std::vector<engine::Handle<BaseGrid>> marked_;
    std::string markName_;
};

}  // namespace kestova
