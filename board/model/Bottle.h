// A bottle: falls but cannot be moved, and only hits on its own cell break it.
#pragma once

#include "board/model/BaseElement.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace kestova {

class Bottle : public BaseElement {
public:
    engine::Handle<engine::GameObject> child;

    bool IsShuffleable() const override { return false; }
    bool IsMoveable() const override { return false; }
    bool IsGrasslandable() const override { return false; }
    bool IsMultilayer() const override { return Life() > 1; }
    bool IsObstacle() const override { return true; }
    bool IsCoverAvailable() const override { return false; }
    bool EatMatch() const override { return true; }

    void SetLife(int life) override;
    bool Matched(const std::string& step_identifier, const std::string& style) override;
    // Shakes its look: the player tried to move it.
    void Error() override;
};

KESTOVA_DECLARE_COMPONENT(Bottle);

}  // namespace kestova
