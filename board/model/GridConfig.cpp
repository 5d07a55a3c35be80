#include "board/model/GridConfig.h"

#include <algorithm>
#include <climits>

#include "board/model/BoardConstants.h"

namespace kestova {
namespace {
const std::string kEmpty;

// Only reached when the level data leaves a cell nothing to draw; any colour keeps play going.
std::string AnyColour(RandomSource& random) {
    return std::string(kColourNames[static_cast<std::size_t>(random.Range(0, int(kColourNames.size())))]);
}
}  // namespace

std::string GridConfig::WeightedDraw(const std::vector<ElementConfig>& table, RandomSource& random) {
    if (table.empty()) return AnyColour(random);
    long long sum = 0;
    for (const auto& entry : table) sum += entry.weight;
    long long r = sum > 0 ? random.Range(0, int(std::min<long long>(sum, INT_MAX))) : 0;
    for (const auto& entry : table) {
        r -= entry.weight;
        if (r <= 0) return entry.prefabName;
    }
    return table.front().prefabName;
}

std::string GridConfig::Random(RandomSource& random) {
    if (!prefabs.empty()) {
        std::string next = prefabs.front();
        prefabs.erase(prefabs.begin());
        return next;
    }
    return WeightedDraw(elements, random);
}

std::string GridConfig::RandomElement(RandomSource& random) const {
    return RandomElement(random, {});
}

std::string GridConfig::RandomElement(RandomSource& random, const std::vector<std::string>& exclude) const {
    // The table's colours in its order, each copied once: those not excluded, or all of them.
    std::vector<ElementConfig> candidates;
    candidates.reserve(elements.size());
    for (const auto& entry : elements) {
        if (IsColourName(entry.prefabName) &&
            std::find(exclude.begin(), exclude.end(), entry.prefabName) == exclude.end())
            candidates.push_back(entry);
    }
    // A table of three colours or fewer can have all of them excluded: then a ready-made match is the
    // lesser evil, so the exclusions are ignored.
    if (candidates.empty()) {
        for (const auto& entry : elements) {
            if (IsColourName(entry.prefabName)) candidates.push_back(entry);
        }
    }
    return WeightedDraw(candidates, random);
}

std::string GridConfig::GetTag(std::string_view prefab) const {
    for (const auto& entry : tags) {
        if (entry.prefabName == prefab) return entry.tag;
    }
    return {};
}

const std::string& GridConfig::StartName() const {
    return elementConfig ? elementConfig->prefabName : kEmpty;
}

}  // namespace kestova
