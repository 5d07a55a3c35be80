/*
 * Turns a booster set into concrete piece names, leaving the stored set unchanged.
 */
#include "board/model/InnerBoosterConfig.h"

namespace kestova {

std::vector<std::string> InnerBoosterConfig::RandomBoosters(RandomSource& random) const {
    std::vector<std::string> out;
    out.reserve(boosters.size());
    for (const auto& name : boosters) {
        if (name == "LineBomb.prefab") {
            // Drawn anew for each entry, so two line bombs may differ; odd gives horizontal.
            out.emplace_back(random.Range(0, 100) % 2 == 1 ? "HorizontalBomb.prefab" : "VerticalBomb.prefab");
        } else {
            out.push_back(name);
        }
    }
    return out;
}

}  // namespace kestova
