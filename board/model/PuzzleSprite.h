// A two-faced piece that turns from its "Background" face to its "Front" face and back.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class GameObject;
}

namespace kestova {

class PuzzleSprite : public engine::Component {
public:
    // The two faces: the children "Background" and "Front".
    engine::Handle<engine::GameObject> Background;
    engine::Handle<engine::GameObject> Front;

    bool IsFront() const { return isFront_; }
    void SetIsFront(bool isFront) { isFront_ = isFront; }

    // Squeezes the shown face to zero width, then widens the other one from zero.
    void SetFaceFront(bool isFront);

    void Awake() override;

private:
    bool isFront_ = false;
    engine::SequenceHandle flip_;
};

KESTOVA_DECLARE_COMPONENT(PuzzleSprite);

}  // namespace kestova
