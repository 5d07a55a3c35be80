/*
 * Flies one rocket per call of Travel, which turns the effect onto its direction, opens the start
 * cell, waits out the launch and leaves the hits to Walk. The callback given to Walk switches on
 * grass laying through the shared flag and stops the particles when a cell blocks. Only the timing
 * ties the look to the hits, so the sweep runs the same when the effect cannot be created.
 */
#include "board/boosters/LineBombBooster.h"

#include <vector>

#include "board/boosters/LineSweep.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace kestova {
namespace {

// The rocket asset flies along its own negative X axis; this turns it onto the direction.
float RocketAngle(Direction direction) {
    // Positive angles turn counter-clockwise: the art's (-1, 0) turned by 90 becomes (0, -1),
    // which is Down, and by 270 becomes (0, 1), which is Up.
    switch (direction) {
        case Direction::Up:
            return 270;
        case Direction::Down:
            return 90;
        case Direction::Left:
            return 0;
        case Direction::Right:
            return 180;
    }
    return 0;
}

constexpr int kEffectOrder = 265;

}  // namespace

engine::Routine LineBombBooster::Travel(BoardSprite& board, Point point, Direction direction, double& due) {
    engine::Vec3 position = board.GetGridPosition(point);
    std::vector<engine::Handle<engine::ParticleSystem>> particles;
    if (engine::GameObject* look = ParticleSystemHelper::Instantiate(fx_skill_h_fileName, &board.transform(),
                                                                     position, kEffectOrder)) {
        look->transform().SetLocalEulerAngles({0, 0, RocketAngle(direction)});
        for (auto* system : look->GetComponentsInChildren<engine::ParticleSystem>(true))
            particles.emplace_back(system);
    }
    // Walk reads the flag before each hit and the callback changes it afterwards: from a plain
    // start over plain, grass, plain cells the hits get false, false, true.
    bool grass = IsMainGrasslandGrid();
    OpenAt(board, point, direction, position);
    // Up hits its own cell when the launch ends and the next one 0.055 seconds later, just when
    // Down, which starts one cell on, makes its first hit.
    due += kLaunchSeconds;
    co_await line_sweep::Until(world(), due);
    co_await Walk(point, direction, kCellSeconds, due, position, grass,
                  [&grass, &particles](BaseGrid& cell, bool blocked, engine::Vec3) {
                      // From a grass cell on, the rocket lays grass.
                      if (cell.IsGrasslandGrid) grass = true;
                      if (!blocked) return false;
                      for (const auto& system : particles) {
                          if (system) system->Stop(true);
                      }
                      return true;
                  });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LineBombBooster, Field("isVertical", &LineBombBooster::isVertical),
                         Field("isHorizontal", &LineBombBooster::isHorizontal),
                         Field("fx_skill_h_fileName", &LineBombBooster::fx_skill_h_fileName));

}  // namespace kestova
