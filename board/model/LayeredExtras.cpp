/*
 * Takes layered overlays off one layer at a time and moves the spider from piece to piece.
 * PeelLayer lowers the life and SetLife swaps the child look to match it, until the last layer
 * goes and the overlay is destroyed. Hop, which Start ties to the board's step-end event, must
 * keep three things in step: the piece's list of extras, the spider's _Slot and its transform
 * parent.
 */
#include "board/model/LayeredExtras.h"

#include "board/model/BaseGrid.h"
#include "board/model/BoardServices.h"
#include "board/model/Grids.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "framework/PrefabSource.h"

namespace kestova {

void LayeredExtra::SetLife(int life) {
    CandySprite::SetLife(life);
    // The old look goes before the handle is overwritten, or it would stay on screen under the new
    // one. A Jelly with life 2 then gets "Jelly_2.prefab".
    if (engine::GameObject* old = child.get()) world().Destroy(*old);
    child = PrefabSource::Create(std::string(LookName()) + "_" + std::to_string(Life()) + ".prefab",
                                 &transform());
    UpdateLayer(SortingOrder());
}

void LayeredExtra::PeelLayer(bool countScore) {
    BoardServices* board = Board();
    // Position and carrier are noted before the layer comes off, so the effect at the end does not
    // depend on what removal does to them.
    engine::Vec3 at = transform().position();
    SlotSprite* carrier = _Slot.get();
    if (board) board->PlaySound("ice.wav");
    int left = Life() - 1;
    if (board && countScore) board->AppendScore(1);
    if (left > 0) {
        AppendAnimation(AnimationStyle::Bombing, 0.25f);
        SetLife(left);
    } else {
        // Calls the base version, since this class's own SetLife would try to create a look
        // numbered 0.
        CandySprite::SetLife(left);
        DODestroy(0.25f);
    }
    if (board) board->PlayEffect("fx_ice.prefab", at, carrier ? &carrier->transform() : nullptr, 265, 0.1f);
}

void Spider::Start() {
    BaseExtra::Start();
    // The subscription dies with the spider, so a hop never runs on a spider that has gone.
    if (BoardServices* board = Board()) board->OnStepEnd.Subscribe(*this, [this] { Hop(); });
}

void Spider::Hop() {
    SlotSprite* carrier = _Slot.get();
    BaseGrid* from = Grid();
    if (!carrier || !carrier->HoldsExtra(*this) || !from || !from->BoardSprite) return;
    BoardServices& board = *from->BoardSprite;
    kestova::Point p = from->Point;
    std::vector<BaseGrid*> candidates;
    for (BaseGrid* cell : board.GetVisableGrids({p.AddRow(1), p.AddRow(-1), p.AddCol(1), p.AddCol(-1)})) {
        if (dynamic_cast<ThroughGrid*>(cell) || dynamic_cast<VirtualGrid*>(cell)) continue;
        BaseElement* element = cell->Element.get();
        // Only a plain piece without live overlays can take the spider.
        if (!element || element->Family() != ElementFamily::Plain || !element->LiveExtras().empty()) continue;
        candidates.push_back(cell);
    }
    if (candidates.empty()) return;
    BaseGrid* to = candidates[std::size_t(world().random().Range(0, int(candidates.size())))];
    BaseElement& target = *to->Element;
    // Leaves the old piece's list before joining the new one, so the spider is never listed on two
    // pieces.
    carrier->RemoveExtra(*this);
    target.Extras.emplace_back(this);
    world().NoteChange();
    board.UpdateDetection(*from, false);
    _Slot = &target;
    to->UpdateLayer(115);
    transform().SetParent(&target.transform(), true);
    // Local zero is the new piece's own origin; without a tween runner the spider is put there
    // directly.
    if (engine::TweenRunner::For(world()))
        engine::LocalMove(transform(), {0, 0, 0}, 0.5f);
    else
        transform().SetLocalPosition({0, 0, 0});
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(Jelly);
KESTOVA_DEFINE_COMPONENT(Spider);

}  // namespace kestova
