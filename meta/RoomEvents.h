// What the room's objects and its story ask of the room screen, and the screen's editing state.
#pragma once

#include <string>

#include "engine/core/Event.h"

namespace engine {
class Transform;
}

namespace kestova {

// The objects raise these events and the room screen that is showing handles them, so the objects need
// not know the screen.
class RoomEvents {
public:
    // A placement's switch menu or unlock popup; a placement unlocked (shown in its default look and
    // edited); editing ended.
    inline static engine::Event<const std::string&> startEdit;
    inline static engine::Event<const std::string&> popupUnlock;
    inline static engine::Event<const std::string&> unlocked;
    inline static engine::Event<> endEdit;
    // A look tried on a placement (placement, theme, template, selected), and the placement's saved look
    // back.
    inline static engine::Event<const std::string&, const std::string&, const std::string&, bool> previewEdit;
    inline static engine::Event<const std::string&, const std::string&> previewEditEnd;
    // The placements' icons to be shown or hidden again.
    inline static engine::Event<> updateIconState;
    // A placement's anchor pressed: its look is selected, or its unlock popup opens.
    inline static engine::Event<engine::Transform&> placementPressed;

    // A level is played from the room; a placement is edited; the room screen is covered by another.
    inline static bool playing = false;
    inline static bool inEdit = false;
    inline static bool covered = false;
};

}  // namespace kestova
