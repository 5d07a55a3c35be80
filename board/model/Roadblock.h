// A roadblock: broken like a box, and it stops line sweeps at its cell.
#pragma once

#include "board/model/BaseElement.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace kestova {

// An obstacle that stays out of shuffles and can be hit both directly and from its edges.
class Roadblock : public BaseElement {
public:
    // The object showing the current look; SetLife passes it to ReplaceLook.
    engine::Handle<engine::GameObject> child;

    bool IsShuffleable() const override { return false; }
    bool IsGrasslandable() const override { return false; }
    // Follows the remaining life: true at 2, false at 1.
    bool IsMultilayer() const override { return Life() > 1; }
    bool IsObstacle() const override { return true; }
    bool IsCoverAvailable() const override { return false; }
    bool EatMatch() const override { return true; }
    bool BlockMatch() const override { return true; }

    // Sets the life first, then the look that belongs to it.
    void SetLife(int life) override;
    bool Matched(const std::string& step_identifier, const std::string& style) override;
    void EdgeMatched(const std::string& step_identifier, bool isBomb) override;
};

KESTOVA_DECLARE_COMPONENT(Roadblock);

}  // namespace kestova
