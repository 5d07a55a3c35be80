// A board piece that carries overlays, kept topmost first.
#pragma once

#include <vector>

#include "board/model/CandySprite.h"
#include "engine/core/Object.h"

namespace kestova {

class BaseExtra;

class SlotSprite : public CandySprite {
public:
    // Topmost (highest OrderIndex) first. An overlay may sit in the lists of several cells (frames).
    std::vector<engine::Handle<BaseExtra>> Extras;

    // Re-sorts by OrderIndex, highest first, keeping the order of equal ones; drops overlays that are gone.
    void UpdateExtra();
    // The last real overlay on this piece has left.
    virtual void UpperInBoard() {}

    // The live overlays, topmost first, as a copy that survives overlays leaving during a loop.
    std::vector<BaseExtra*> LiveExtras() const;
    // The live overlays in place, topmost first, until `visit` returns false; for passes that only read.
    template <class F>
    bool VisitLiveExtras(F&& visit) const {
        for (const auto& e : Extras) {
            if (BaseExtra* extra = e.get(); extra && !visit(*extra)) return false;
        }
        return true;
    }
    bool HasLiveExtras() const;
    bool HoldsExtra(const BaseExtra& extra) const;
    void RemoveExtra(const BaseExtra& extra);
};

}  // namespace kestova
