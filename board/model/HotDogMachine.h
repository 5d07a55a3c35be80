// A 1 x 2 or 2 x 1 machine that never wears out: each hit beside it sends a hot dog to its goal while one is
// needed.
#pragma once

#include <string>
#include "engine/core/ComponentRegistry.h"

#include "board/model/BaseElement.h"
#include "engine/core/Routine.h"

namespace engine {
class ArmatureAnimation;
}  // namespace engine

namespace kestova {

// Cells a machine covers: x = first row, y = first column.
struct GridRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class HotDogMachine : public BaseElement {
public:
    GridRect Rect;
    // "zongxiang" (vertical) or "hengxiang" (horizontal): the prefix of its animation names.
    std::string type = "zongxiang";
    engine::Handle<engine::ArmatureAnimation> dragonSpriteUI;
    // Hot dogs in flight; staggers their start.
    int logic_number = 0;

    bool IsMultilayer() const override { return true; }
    bool IsObstacle() const override { return false; }
    bool IsCoverAvailable() const override { return false; }

    void Initialized(int row, int col, int width, int height);
    bool Matched(const std::string& step_identifier, const std::string& style) override;
    void EdgeMatched(const std::string& step_identifier, bool isBomb) override;

private:
    engine::Routine PlayHitAnimations();
    engine::Routine SendHotDog(float delay, engine::Vec3 goal);
};

KESTOVA_DECLARE_COMPONENT(HotDogMachine);

}  // namespace kestova
