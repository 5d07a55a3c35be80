// Base of every element, the piece that sits in a cell; the kinds answer the rule predicates.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "board/model/SlotSprite.h"
#include "engine/core/Object.h"

namespace kestova {

class BaseGrid;

// What some board rules need to know of an element's kind beyond its predicates.
enum class ElementFamily { Other, Plain, Collectible, Cheese };

class BaseElement : public SlotSprite {
public:
    // The cell the element sits on; kept after the cell lets go, for the exit animation.
    engine::Handle<BaseGrid> _Grid;

    void UpdateLayer(int sortingOrder) override;

    // A piece is busy by its own marks alone, so a cell's test of its piece needs no virtual call.
    using AnimationSprite::IsAnimation;
    bool IsAnimation() const final { return Marked(); }

    virtual bool IsShuffleable() const { return true; }
    virtual bool IsMatchable() const { return false; }
    virtual bool IsComposite() const { return false; }
    virtual bool IsDropable() const { return true; }
    virtual bool IsMoveable() const { return true; }
    virtual bool IsGrasslandable() const { return true; }
    virtual void EdgeMatched(const std::string& step_identifier, bool isBomb) {
        (void)step_identifier, (void)isBomb;
    }
    // False asks the caller to remove the element; true when it handled the hit itself.
    virtual bool Matched(const std::string& step_identifier, const std::string& style);
    virtual bool IsBomb() const { return false; }
    virtual bool IsColorBomb() const { return false; }
    virtual bool IsMatchByColorBomb() const { return false; }
    // Another cell matched. Only a vine listens, and the board asks only while one lives: an element that
    // overrides this must be counted there too.
    virtual void OtherMatched(BaseGrid& baseGrid) { (void)baseGrid; }
    virtual bool IsMultilayer() const = 0;
    virtual bool IsObstacle() const = 0;
    virtual bool IsCoverAvailable() const = 0;
    virtual void Error() {}

    // Plain colour pieces, collectibles and cheese say so; everything else is Other.
    virtual ElementFamily Family() const { return ElementFamily::Other; }
    // Same kind means the same name; a piece keeps its name once made.
    bool SameKind(const BaseElement& other) const;
    // A hash of the name, never 0: pieces of unequal keys are of unequal kinds. Inline: the match
    // checks ask it of every neighbour.
    size_t KindKey() const { return kindKey_ ? kindKey_ : TakeKindKey(); }

protected:
    // A piece destroyed in mid-fall must not leave its cell locked.
    void OnDestroy() override;
    // True the first time the clearing pass `step_identifier` reaches this piece: a box beside two
    // cleared cells of one match, or a machine that two of them touch, takes one hit.
    bool FirstHitOf(const std::string& step_identifier);

private:
    size_t TakeKindKey() const;

    std::vector<std::string> hitSteps_;
    // A hash of the name, taken when first asked; odd, so 0 means not yet taken.
    mutable size_t kindKey_ = 0;
};

}  // namespace kestova
