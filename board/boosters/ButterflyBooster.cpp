/*
 * Flies a butterfly from its own cell to a randomly targeted one and hits that cell. Running
 * stores the landing action and, after two short delays, calls Launch, which picks and locks the
 * target and starts the curved flight. The end of the flight calls Land, which destroys the
 * butterfly, hits the cell and its edges and then runs the stored action. Delayed steps hold
 * handles instead of pointers, because the butterfly or the target may be gone by the time they
 * run.
 */
#include "board/boosters/ButterflyBooster.h"

#include "board/engine/BoardSprite.h"
#include "board/engine/BoosterTargeting.h"
#include "board/model/BaseGrid.h"
#include "board/model/CandyHelper.h"
#include "board/model/ParticleSystemHelper.h"
#include "board/model/PieceTween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/ConstHelper.h"
#include "framework/TransformExtension.h"

namespace kestova {
namespace {

constexpr int kBelowEffects = 264;
constexpr float kTargetLock = 1.5f;
constexpr float kInPlacePop = 0.25f;

}  // namespace

// The launch comes 0.1 + 0.25 = 0.35 seconds after this call, and each delay looks the butterfly
// up again before using it.
void ButterflyBooster::Running(LandingAction action) {
    landing_ = std::move(action);
    engine::Handle<ButterflyBooster> self(this);
    After(0.1f, [self] {
        ButterflyBooster* butterfly = self.get();
        if (!butterfly) return;
        if (BoardSprite* board = butterfly->Board()) board->PlaySound("fly_start.wav");
        butterfly->After(0.25f, [self] {
            if (ButterflyBooster* b = self.get()) b->Launch();
        });
    });
}

void ButterflyBooster::Launch() {
    BoardSprite* board = Board();
    BaseGrid* main = MainGrid.get();
    BaseGrid* target = board && main ? BoosterTargeting::RandomFlyGrid(*board, *main) : nullptr;
    if (!target) {
        // Nowhere to land: the butterfly goes, so the board can settle.
        engine::LogInfo("The butterfly found no cell to land on and leaves");
        DestroySelf(0);
        return;
    }
    board->PlaySound("fly_fling.wav");
    CandyHelper::CreatorLight(*target);
    if (target->Element && target->Element->Family() == ElementFamily::Cheese) board->Cheesing = false;
    // Locked at launch, not at landing, so the cell is already held while the butterfly is in the
    // air.
    target->AppendLock(kTargetLock);
    ParticleSystemHelper::Instantiate("fx_huojian_tuowei.prefab", &transform(), kBelowEffects);

    engine::Handle<ButterflyBooster> self(this);
    engine::Handle<BaseGrid> aim(target);
    engine::SequenceHandle flight =
        TransformExtension::DOBeizer2(transform(), target->transform().position(), {0, 0, -140});
    // With no flight sequence there is no completion callback to wait for, so the hit happens at
    // once.
    if (!flight) {
        Land(aim);
        return;
    }
    flight.OnComplete([self, aim] {
        if (ButterflyBooster* b = self.get()) b->Land(aim);
    });
}

void ButterflyBooster::Land(engine::Handle<BaseGrid> aim) {
    BoardSprite* board = Board();
    BaseGrid* target = aim.get();
    // Comes before the early return, so the butterfly leaves even when its board or target is
    // gone.
    DestroySelf(0);
    if (!board || !target) return;
    board->PlaySound("fly_end.wav");
    ParticleSystemHelper::Instantiate("fx_huojian_bloom.prefab", board->LevelScreenTransform(),
                                      target->transform().position(), ConstHelper::EffectOrderLayer);
    std::vector<BaseGrid*> edges;
    DestoryGrid(*target, IsMainGrasslandGrid(), edges);
    DestoryEdgeGrids(step_identifier, edges);
    // Moved into a local first, so the member no longer holds the action while it runs.
    LandingAction landing = std::move(landing_);
    // The handle is checked again because the hits above may have removed the cell.
    if (landing && aim) landing(*aim);
}

bool ButterflyBooster::DestoryGrid(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids) {
    return HitCell(baseGrid, isGrasslandGrid, grids, false);
}

// The piece pops where it is whatever `towards` says. The cell stays barred from matching for
// kInPlacePop seconds meanwhile.
void ButterflyBooster::PopRemoved(BaseElement& piece, BaseGrid& cell, bool towards) {
    (void)towards;
    cell.AppendAnimation(AnimationStyle::ProhibitMatchable, kInPlacePop);
    engine::GameObject& object = piece.gameObject();
    if (BoardSprite* board = Board()) {
        ParticleSystemHelper::Instantiate("fx_sangexiaochu.prefab", board->LevelScreenTransform(),
                                          object.transform().position(), ConstHelper::EffectOrderLayer);
    }
    // The piece may be destroyed by something else during the pop, so the callback destroys it
    // only if the handle still resolves.
    engine::Handle<engine::GameObject> popping(&object);
    PieceMotion::Scale(object, 1, 1.2f, 0.1f, 0.4f, 0.15f, [popping] {
        if (engine::GameObject* o = popping.get()) o->world().Destroy(*o);
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ButterflyBooster);

}  // namespace kestova
