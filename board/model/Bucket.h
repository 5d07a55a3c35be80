// A bucket with lives that spills droplets onto plain candies of the board each time it is hit.
#pragma once

#include <string>
#include <vector>
#include "engine/core/ComponentRegistry.h"

#include "board/model/BaseElement.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace kestova {

class BaseGrid;

class Bucket : public BaseElement {
public:
    // The look of the current life; none at life 0.
    engine::Handle<engine::GameObject> bucket_object;

    bool IsShuffleable() const override { return false; }
    bool IsDropable() const override { return false; }
    bool IsMoveable() const override { return false; }
    bool IsGrasslandable() const override { return false; }
    bool IsMultilayer() const override { return Life() > 1; }
    bool IsObstacle() const override { return true; }
    bool IsCoverAvailable() const override { return false; }
    bool EatMatch() const override { return true; }

    void SetLife(int life) override;
    bool Matched(const std::string& step_identifier, const std::string& style) override;

    // Up to `count` cells of the visible window for droplets: plain candies first, then empty squares.
    std::vector<BaseGrid*> DropletCells(int count) const;

private:
    engine::Routine PlayAnimation();
    void SpillInto(BaseGrid& cell, const std::string& step_identifier);
};

KESTOVA_DECLARE_COMPONENT(Bucket);

}  // namespace kestova
