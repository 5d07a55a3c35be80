// The special pieces a large match forms: big bomb, line bomb, fly bomb and colour bomb.
#pragma once

#include "board/model/BaseElement.h"
#include "engine/core/ComponentRegistry.h"

namespace kestova {

// What the four special pieces share: any hit fires the piece's effect on its cell.
class SpecialPiece : public BaseElement {
public:
    bool IsShuffleable() const override { return false; }
    bool IsBomb() const override { return true; }
    bool IsMatchByColorBomb() const override { return true; }
    bool IsMultilayer() const override { return false; }
    bool IsObstacle() const override { return false; }
    bool IsCoverAvailable() const override { return false; }

    // Starts the effect, which takes the piece off its cell; the piece has handled the hit.
    bool Matched(const std::string& step_identifier, const std::string& style) override;
};

class BigBomb : public SpecialPiece {};

class LineBomb : public SpecialPiece {
public:
    // Template values: the sweep directions.
    bool isVertical = false;
    bool isHorizontal = false;
};

class FlyBomb : public SpecialPiece {};

class ColorBomb : public SpecialPiece {
public:
    bool IsColorBomb() const override { return true; }
};

KESTOVA_DECLARE_COMPONENT(BigBomb);
KESTOVA_DECLARE_COMPONENT(LineBomb);
KESTOVA_DECLARE_COMPONENT(FlyBomb);
KESTOVA_DECLARE_COMPONENT(ColorBomb);

}  // namespace kestova
