// A box that loses one life per neighbouring clear (and per direct hit) and counts for its goal when broken.
#pragma once

#include "board/model/BaseElement.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace kestova {

class Box : public BaseElement {
public:
    // The look of the current life; none before the first SetLife.
    engine::Handle<engine::GameObject> child;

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
    void EdgeMatched(const std::string& step_identifier, bool isBomb) override;
};

KESTOVA_DECLARE_COMPONENT(Box);

}  // namespace kestova
