// The project's layer names: which of the 32 object layers stands for what.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer or one out of range.
    static std::string LayerToName(int layer);
    // The culling-mask bit of a named layer; 0 for an unknown name.
    static uint32_t MaskOf(std::string_view name);
};

}  // namespace engine
