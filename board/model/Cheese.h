// Cheese that the board grows over the pieces while nobody hits it; any hit but a blast edge removes it.
#pragma once

#include "board/model/BaseElement.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class Cheese : public BaseElement {
public:
    bool IsShuffleable() const override { return false; }
    bool IsDropable() const override { return false; }
    bool IsMoveable() const override { return false; }
    bool IsGrasslandable() const override { return false; }
    bool IsMultilayer() const override { return Life() > 1; }
    bool IsObstacle() const override { return true; }
    bool IsCoverAvailable() const override { return false; }
    ElementFamily Family() const override { return ElementFamily::Cheese; }

    bool Matched(const std::string& step_identifier, const std::string& style) override;
    void EdgeMatched(const std::string& step_identifier, bool isBomb) override;
};

KESTOVA_DECLARE_COMPONENT(Cheese);

}  // namespace kestova
