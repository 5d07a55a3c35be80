// Marks what shows a clip player's pictures in its own place, such as an interface image in its rect.
#pragma once

namespace engine {

// A player whose object has a view draws nothing itself: inside a canvas its world quad would take canvas
// units for world units.
class ClipView {
public:
    virtual ~ClipView() = default;
};

}  // namespace engine
