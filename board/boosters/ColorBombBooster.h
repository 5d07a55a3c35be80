// The colour bomb's effect: lines from the bomb to every piece of one colour, which it then clears or
// turns into waiting boosters of the partner's kind and fires one after another.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "framework/DelayBehaviour.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kestova {

class BaseBooster;
class BaseElement;
class BaseGrid;
class BoardSprite;

class ColorBombBooster : public DelayBehaviour {
public:
    // One converted target: the boosters made on its cell and the hit effect shown there.
    class BombArray {
    public:
        BombArray(engine::GameObject* fx_mf_hit, const std::vector<BaseBooster*>& boosters);

        std::vector<engine::Handle<BaseBooster>> boosters;
        engine::Handle<engine::GameObject> fx_mf_hit;
    };

    // The cell the bomb fires from; every line starts at its world position.
    engine::Handle<BaseGrid> MainGrid;
    // Handed to every piece the effect hits and to every booster it makes.
    std::string step_identifier;
    // The loop that plays while the effect runs.
    engine::Handle<engine::AudioSource> mf_loop;

    // Starts the effect from `grid1`; `element2` is the swapped partner piece, or none.
    void Initialized(const std::string& step_identifier, BaseGrid& grid1, BaseElement* element2);
    // The bomb draws above the board's pieces.
    void UpdateLayer();
    void StopSound();

    // The cells of the commonest plain colour in the window, covered ones too, in random order.
    std::vector<BaseGrid*> GetMaxGrids();
    // The colour word naming the effect assets for the piece on `grid`; "blue" when there is none.
    static std::string FxString(const BaseGrid* grid);
    // Where the line to `target` ends, relative to its start at MainGrid.
    engine::Vec3 GetLineEnd(const BaseGrid& target) const;
    // Clears one target; adds it to `grids` when its piece was removed. True when the piece blocks.
    bool DestoryGrid(BaseGrid& baseGrid, std::vector<BaseGrid*>& grids);
    // Gives the neighbours of the removed cells `edges` that are not targets `grids` an ordinary edge hit.
    void DestoryEdgeGrids(const std::vector<BaseGrid*>& grids, const std::vector<BaseGrid*>& edges);

    engine::Routine StartClear(std::vector<BaseGrid*> grids);
    engine::Routine StartChanged(std::vector<BaseGrid*> grids, BaseGrid* otherGrid);
    engine::Routine DestoryColorBombBooster();

    // The board of MainGrid, or none once it is gone.
    BoardSprite* Board() const;
    // Whether a colour-bomb effect of `board` is alive.
    static bool AnyAlive(const BoardSprite& board);

protected:
    void OnDestroy() override;

private:
    using CellHandles = std::vector<engine::Handle<BaseGrid>>;

    // Targets in random order: each cell sorted by a freshly drawn GUID.
    std::vector<BaseGrid*> Shuffled(std::vector<BaseGrid*> cells);
    engine::GameObject* Spawn(const std::string& name, engine::Transform* parent, engine::Vec3 position,
                              int sortingOrder);
    // Sends a line and its spark from the bomb to `target` (the line under the level screen or the board);
    // false, sending nothing, when the target has no piece now. `arrived` runs when they get there.
    bool SendLine(const engine::Handle<BaseGrid>& target, bool underScreen, float seconds,
                  std::function<void(ColorBombBooster&)> arrived);
    // Busy marks this effect set and has not removed yet; the destruction hook clears what is left.
    void Mark(BaseGrid& cell, const std::string& name);
    void Unmark(const std::string& name);
    // The plain firing's reaction when a line reaches its target.
    void LineArrived(engine::Handle<BaseGrid> target);
    // The conversion's reaction when a line reaches its target.
    void ChangeArrived(engine::Handle<BaseGrid> target, const std::string& bombType);
    // Flies a removed piece to its goal, or pops it away.
    void RemovePiece(BaseElement& piece);

    std::string colour_ = "blue";
    std::vector<std::pair<engine::Handle<BaseGrid>, std::string>> marks_;
    std::vector<engine::Handle<engine::GameObject>> hits_;
    std::vector<engine::TweenHandle> shakes_;
    std::vector<BombArray> arrays_;
    // How many of arrays_ have been started.
    std::size_t started_ = 0;
    engine::TweenHandle breathe_;
};

KESTOVA_DECLARE_COMPONENT(ColorBombBooster);

}  // namespace kestova
