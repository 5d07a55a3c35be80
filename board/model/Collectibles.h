// Goal pieces: the collectible that leaves on a collect mark, and the cherry hidden under overlays.
#pragma once

#include "board/model/BaseElement.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

// Falls and moves like a candy, ignores hits, and leaves when it stands on a collect mark.
class CollectElement : public BaseElement {
public:
    bool IsShuffleable() const override { return false; }
    bool IsMultilayer() const override { return false; }
    bool IsObstacle() const override { return false; }
    bool IsCoverAvailable() const override { return false; }
    ElementFamily Family() const override { return ElementFamily::Collectible; }

    bool Matched(const std::string& step_identifier, const std::string& style) override;
};

// Stays put under its overlays; leaves for its goal when the last of them goes.
class Cherry : public BaseElement {
public:
    bool IsShuffleable() const override { return false; }
    bool IsDropable() const override { return false; }
    bool IsMoveable() const override { return false; }
    bool IsMultilayer() const override { return true; }
    bool IsObstacle() const override { return true; }
    bool IsCoverAvailable() const override { return false; }

    bool Matched(const std::string& step_identifier, const std::string& style) override;
    void UpperInBoard() override;
};

KESTOVA_DECLARE_COMPONENT(CollectElement);
KESTOVA_DECLARE_COMPONENT(Cherry);

}  // namespace kestova
