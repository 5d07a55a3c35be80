// A plain colour candy (its colour is its template name); also the droplet a bucket spills.
#pragma once

#include "board/model/BaseElement.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

class NormalElement : public BaseElement {
public:
    bool IsShuffleable() const override { return true; }
    bool IsMatchable() const override { return true; }
    bool IsComposite() const override { return true; }
    bool IsMatchByColorBomb() const override { return true; }
    bool IsMultilayer() const override { return false; }
    bool IsObstacle() const override { return false; }
    bool IsCoverAvailable() const override { return true; }
    ElementFamily Family() const override { return ElementFamily::Plain; }

    // Scores 1 and asks the board to remove the candy.
    bool Matched(const std::string& step_identifier, const std::string& style) override;
};

KESTOVA_DECLARE_COMPONENT(NormalElement);

}  // namespace kestova
