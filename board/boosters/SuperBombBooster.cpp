/*
 * Clears the visible cells within the super bomb's reach of its centre, while the walls it breaks
 * and the ring it pushes come from the same reach tables.
 */
#include "board/boosters/SuperBombBooster.h"

#include "board/boosters/BoosterReach.h"

namespace kestova {

void SuperBombBooster::Running(LandingAction action) {
    (void)action;
    DestoryGrids(GetGrids());
}

std::vector<BaseGrid*> SuperBombBooster::GetGrids() {
    return VisibleAt(booster_reach::SuperBomb(Center()));
}

std::vector<Point> SuperBombBooster::GetDestoryWalls() {
    // Wall points are returned as they are, without the visibility filter.
    return booster_reach::SuperBomb(Center());
}

std::vector<BaseGrid*> SuperBombBooster::GetForceGrids() {
    return VisibleAt(booster_reach::SuperBombRing(Center()));
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SuperBombBooster);

}  // namespace kestova
