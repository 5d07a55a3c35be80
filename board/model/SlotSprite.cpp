/*
 * Keeps a piece's overlay list sorted and rid of dead handles. Overlays can die between two calls
 * of UpdateExtra, so the readers skip or ignore dead entries themselves, while changes are
 * reported to the world.
 */
#include "board/model/SlotSprite.h"

#include <algorithm>

#include "board/model/BaseExtra.h"

namespace kestova {

void SlotSprite::UpdateExtra() {
    // Dead handles must go before the sort, whose comparison dereferences both sides.
    std::erase_if(Extras, [](const engine::Handle<BaseExtra>& e) { return !e; });
    std::stable_sort(Extras.begin(), Extras.end(),
                     [](const auto& a, const auto& b) { return a->OrderIndex() > b->OrderIndex(); });
    world().NoteChange();
}

std::vector<BaseExtra*> SlotSprite::LiveExtras() const {
    std::vector<BaseExtra*> out;
    for (const auto& e : Extras) {
        if (e) out.push_back(e.get());
    }
    return out;
}

bool SlotSprite::HasLiveExtras() const {
    return std::any_of(Extras.begin(), Extras.end(), [](const auto& e) { return bool(e); });
}

bool SlotSprite::HoldsExtra(const BaseExtra& extra) const {
    return std::any_of(Extras.begin(), Extras.end(), [&](const auto& e) { return e.get() == &extra; });
}

void SlotSprite::RemoveExtra(const BaseExtra& extra) {
    std::erase_if(Extras, [&](const auto& e) { return e.get() == &extra; });
    world().NoteChange();
}

}  // namespace kestova
