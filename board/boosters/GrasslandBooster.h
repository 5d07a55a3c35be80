// The sweep a broken grass box releases: along the box's column and/or row it hits every cell it passes
// and lays grass on them.
#pragma once

#include <string>
#include <vector>

#include "board/boosters/LineSweepBooster.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace kestova {

class GrasslandBooster : public LineSweepBooster {
public:
    // Its marks and its hits are the line bomb's.
    std::string AnimationName() const override { return "LineBombBooster"; }

    static constexpr float kCellSeconds = 0.08f;

protected:
    const char* StartSound() const override { return "box_grassland.mp3"; }
    // Every direction starts on the box's own cell.
    bool OwnCellEveryWay() const override { return true; }
    engine::Routine Travel(BoardSprite& board, Point point, Direction direction, double& due) override;
    // Heads still gliding go with the sweep, so none is left wobbling for ever.
    void OnDestroy() override;

private:
    std::vector<engine::Handle<engine::GameObject>> heads_;
};

KESTOVA_DECLARE_COMPONENT(GrasslandBooster);

}  // namespace kestova
