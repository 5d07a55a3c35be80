/*
 * Converts between layer names and numbers through one fixed table, where a slot's index is its
 * layer number.
 */
#include "engine/core/Layers.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

// Fixed for the whole game, like the tags: templates store layers as numbers.
constexpr std::array<std::string_view, 32> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
    "ui_effect_layer_1", "ui_effect_layer_2", "ui_effect_layer_3", "ui_effect_layer_4", "ui_effect_layer_5"};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Slots past the listed names hold empty views, so an empty name would match one of them.
    if (name.empty()) return -1;
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= static_cast<int>(kNames.size())) return {};
    return std::string(kNames[static_cast<size_t>(layer)]);
}

uint32_t Layers::MaskOf(std::string_view name) {
    // The test keeps -1 out of the shift; "UI" is slot 5, giving 1 << 5 = 32.
    int layer = NameToLayer(name);
    return layer < 0 ? 0u : (1u << layer);
}

}  // namespace engine
