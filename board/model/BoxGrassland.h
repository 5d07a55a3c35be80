// A box that loses at most one life per clearing pass and spreads grass along its row or column when it
// breaks.
#pragma once

#include <string>
#include <vector>
#include "engine/core/ComponentRegistry.h"

#include "board/model/BaseElement.h"
#include "engine/core/GameObject.h"

namespace kestova {

class BoxGrassland : public BaseElement {
public:
    // Template values: the directions the grass spreads in.
    bool isVertical = false;
    bool isHorizontal = false;
    // The clearing passes already counted.
    std::vector<std::string> step_identifiers;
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
    void EdgeMatched(const std::string& step_identifier, bool isBomb) override;

    // "Vertical", "Horizontal" or "Both" (both flags, or neither).
    std::string LookFamily() const;
};

KESTOVA_DECLARE_COMPONENT(BoxGrassland);

}  // namespace kestova
