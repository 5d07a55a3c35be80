/*
 * Sets off a blast in a single call: Running picks the push force, plays the take-off effect and
 * hands the cells of the shape to DestoryGrids. The three shape queries build on the same centre
 * and isTwoFly, so the cells to hit and the wall points cover one shape. isTwoFly therefore has to
 * be set before Running.
 */
#include "board/boosters/CrossBooster.h"

#include "board/boosters/BoosterReach.h"
#include "board/engine/BoardSprite.h"
#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/WindowSizeHelper.h"

namespace kestova {
namespace {

constexpr int kBelowEffects = 264;
constexpr float kWideAspect = 16.0f / 9.0f;

}  // namespace

void CrossBooster::Running(LandingAction action) {
    (void)action;
    _ForceMethod = BoardSpriteHelper::AddCrossBombForce;
    // Without a board only the look is skipped; the cells are still handed over below.
    if (BoardSprite* board = Board()) {
        const char* name = isTwoFly ? "fx_th+th.prefab" : "fx_qifei.prefab";
        engine::GameObject* effect = ParticleSystemHelper::Instantiate(name, board->LevelScreenTransform(),
                                                                       transform().position(), kBelowEffects);
        // The take-off art is drawn for wide screens; narrower ones shrink it to fit.
        const engine::Vec2 screen = WindowSizeHelper::CurrentScreenSize();
        // A 4:3 screen gives 1.333 / 1.778, so the art is drawn at 0.75 of its size; the height
        // test keeps zero out of the division.
        if (effect && !isTwoFly && screen.y > 0 && screen.x / screen.y < kWideAspect) {
            const float s = (screen.x / screen.y) / kWideAspect;
            effect->transform().SetLocalScale({s, s, s});
        }
    }
    DestoryGrids(GetGrids());
}

std::vector<BaseGrid*> CrossBooster::GetGrids() {
    return VisibleAt(booster_reach::Cross(Center(), isTwoFly));
}

std::vector<Point> CrossBooster::GetDestoryWalls() {
    return booster_reach::Cross(Center(), isTwoFly);
}

std::vector<BaseGrid*> CrossBooster::GetForceGrids() {
    return VisibleAt(booster_reach::CrossRing(Center(), isTwoFly));
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(CrossBooster, Field("isTwoFly", &CrossBooster::isTwoFly));

}  // namespace kestova
