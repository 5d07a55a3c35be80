/*
 * Runs a bucket that loses lives when hit and throws one droplet per lost life onto the board. A
 * hit first lowers the life, then picks landing cells, launches the droplets and credits those
 * that found no cell. Only then does the bucket leave its cell or show its next look. The droplets
 * land later, in a callback that clears the target cell and puts the droplet there.
 */
#include "board/model/Bucket.h"

#include <algorithm>

#include "board/model/BaseGrid.h"
#include "board/model/CandyHelper.h"
#include "board/model/ElementActions.h"
#include "board/model/Grids.h"
#include "board/model/NormalElement.h"
#include "board/model/PieceBoard.h"
#include "board/model/PieceTween.h"
#include "board/model/SkeletonChain.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SkeletonAnimation.h"
#include "framework/PrefabSource.h"

namespace kestova {
namespace {

bool IsBigBlast(const std::string& style) {
    return style == "BombBooster" || style == "MergaBombBooster" || style == "SuperBombBooster";
}

// Drops random entries until at most `count` remain; the rest keep their order.
void ReduceTo(std::vector<BaseGrid*>& cells, std::size_t count, engine::Random& random) {
    while (cells.size() > count) cells.erase(cells.begin() + random.Range(0, int(cells.size())));
}

}  // namespace

void Bucket::SetLife(int life) {
    BaseElement::SetLife(life);
    // Sets the layer while the old look still exists; the call at the end repeats it for the new
    // look with order 115.
    UpdateLayer(SortingOrder());
    if (engine::GameObject* old = bucket_object.get()) world().Destroy(*old);
    bucket_object = {};
    if (life <= 0) return;
    bucket_object = PrefabSource::Create("Childs/Bucket_" + std::to_string(life), &transform());
    UpdateLayer(115);
}

// Picks random landing cells, preferring ordinary candies without live extras and filling up from
// empty squares. Droplets are passed over as targets, and animating cells are skipped in both
// rounds. The result can be shorter than `count`, even empty, so the caller must handle a
// shortfall.
std::vector<BaseGrid*> Bucket::DropletCells(int count) const {
    PieceBoard* board = ElementActions::BoardOf(*this);
    if (!board || count <= 0) return {};
    std::vector<BaseGrid*> window = board->GetVisableGrids2();
    std::vector<BaseGrid*> plain;
    for (BaseGrid* cell : window) {
        if (!cell || cell->IsAnimation()) continue;
        auto* candy = dynamic_cast<NormalElement*>(cell->Element.get());
        if (!candy || candy->gameObject().name().starts_with("Droplets") || !candy->LiveExtras().empty())
            continue;
        plain.push_back(cell);
    }
    auto& random = world().random();
    ReduceTo(plain, std::size_t(count), random);
    // With `count` 2 and one plain candy found, the empty squares are cut to one and appended,
    // giving two cells.
    if (plain.size() < std::size_t(count)) {
        std::vector<BaseGrid*> empty;
        for (BaseGrid* cell : window) {
            // Only the ordinary kind: holes and placeholders hold no pieces.
            if (!cell || typeid(*cell) != typeid(NormalGrid) || cell->IsAnimation() || !cell->IsEmpty())
                continue;
            empty.push_back(cell);
        }
        ReduceTo(empty, std::size_t(count) - plain.size(), random);
        plain.insert(plain.end(), empty.begin(), empty.end());
    }
    return plain;
}

bool Bucket::Matched(const std::string& step_identifier, const std::string& style) {
    int hits = IsBigBlast(style) ? 2 : 1;
    // Never spills more than the lives left: a big blast on life 1 spills 1, on life 3 it spills 2
    // and leaves 1.
    int spilled = std::max(0, std::min(hits, Life()));
    BaseElement::SetLife(Life() - spilled);
    ElementActions::AppendScore(*this, spilled);
    StartRoutine(PlayAnimation());

    std::vector<BaseGrid*> cells = DropletCells(spilled);
    for (BaseGrid* cell : cells) SpillInto(*cell, step_identifier);
    // With 2 spilled and 1 cell found, the loop runs once and collects one droplet directly.
    PieceBoard* board = ElementActions::BoardOf(*this);
    // A droplet with nowhere to land still counts, so its goal stays reachable.
    for (std::size_t missed = cells.size(); missed < std::size_t(spilled); ++missed) {
        ElementActions::Collect(*this, "Droplets(Clone)");
    }
    if (board) board->PlaySound("bucket.mp3");

    if (Life() <= 0) {
        ElementActions::LeaveCell(*this);
        ElementActions::GoalExit(*this);
    } else {
        ElementActions::EffectOnBoard(*this, "fx_danke.prefab");
    }
    // At life 0 this only removes the old look, since SetLife stops before making another.
    SetLife(Life());
    return true;
}

void Bucket::SpillInto(BaseGrid& cell, const std::string& step_identifier) {
    PieceBoard* board = ElementActions::BoardOf(*this);
    auto* droplet = CandyHelper::Create<NormalElement>("Droplets", &cell.transform());
    if (!board || !droplet) return;
    droplet->transform().SetPosition(_Grid ? _Grid->transform().position() : transform().position());
    // A fresh id per droplet lets the landing remove exactly the mark set here, not one set by
    // another animation on the same cell.
    std::string busy = world().random().NewGuid();
    cell.AppendAnimation(AnimationStyle::Bombing, busy);
    board->TopElementDuration(*droplet, 1.5f);
    // The flight ends later, so the callback holds handles and gives up if the cell, the droplet
    // or the board has gone by then.
    engine::Handle<BaseGrid> target(&cell);
    engine::Handle<NormalElement> drop(droplet);
    engine::Handle<BoardServices> boardHandle(board);
    PieceMotion::FlyTo(
        droplet->gameObject(), cell.transform().position(),
        [target, drop, boardHandle, busy, step_identifier] {
            BaseGrid* landing = target.get();
            NormalElement* piece = drop.get();
            auto* pieces = dynamic_cast<PieceBoard*>(boardHandle.get());
            if (!landing || !piece || !pieces) return;
            if (auto* skeleton = landing->gameObject().GetComponentInChildren<engine::SkeletonAnimation>())
                SkeletonChain::Play(*skeleton, {"idle", "idle", "play", "idle"});
            landing->DeleteAnimation(AnimationStyle::Bombing, busy);
            // Clear the old content before the droplet moves in, or the droplet itself would be
            // hit. The bucket's own step identifier is passed on, so the clear belongs to the same
            // pass.
            pieces->ClearGrid2(step_identifier, *landing);
            landing->UpdateElement(piece, false);
            pieces->UpdateDetection(*landing, false);
        });
}

engine::Routine Bucket::PlayAnimation() {
    auto* skeleton = gameObject().GetComponentInChildren<engine::SkeletonAnimation>();
    if (!skeleton) co_return;
    engine::Handle<engine::SkeletonAnimation> player(skeleton);
    skeleton->SetAnimation(0, "play", false);
    co_await engine::WaitForSeconds{2.083f};
    // The handle is tested again because the skeleton may have been destroyed during the wait.
    if (player) player->SetAnimation(0, "idle", true);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(Bucket);

}  // namespace kestova
