/*
 * Shows the bloom, plays the sound and hands the reach to the base's ripple. The cells to hit and
 * the walls to break come from one point list, the nudged cells from a separate ring.
 */
#include "board/boosters/BombBooster.h"

#include "board/boosters/BoosterReach.h"
#include "board/engine/BoardSprite.h"
#include "board/model/ParticleSystemHelper.h"
#include "engine/core/Transform.h"
#include "framework/ConstHelper.h"

namespace kestova {

void BombBooster::Running(LandingAction action) {
    (void)action;
    if (BoardSprite* board = Board()) {
        ParticleSystemHelper::Instantiate("fx_zd_bloom.prefab", &board->transform(), transform().position(),
                                          ConstHelper::EffectOrderLayer);
        board->PlaySound("bomb.wav");
    }
    DestoryGrids(GetGrids());
}

std::vector<BaseGrid*> BombBooster::GetGrids() {
    return VisibleAt(booster_reach::Bomb(Center()));
}

// Unlike GetGrids this returns the bare points, including those that have no visible cell.
std::vector<Point> BombBooster::GetDestoryWalls() {
    return booster_reach::Bomb(Center());
}

std::vector<BaseGrid*> BombBooster::GetForceGrids() {
    return VisibleAt(booster_reach::BombRing(Center()));
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(BombBooster);

}  // namespace kestova
