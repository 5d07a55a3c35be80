// Decorative loops designers put on screen objects: squash and pulse, floating, move-and-fade, spinning,
// a delayed pop-in and a marquee of children. Each starts itself; fields come from the templates.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace kestova {

// Squash and stretch: X narrower while Y taller, then the other way, then rest; forever.
class Breathe : public engine::Component {
public:
    float scale = 1;
    float duration = 0.5f;

protected:
    void Awake() override;
};

// A uniform 3 % pulse, forever.
class Breathe2 : public engine::Component {
public:
    float scale = 1;
    float duration = 0.5f;

protected:
    void Awake() override;
};

// Floats up by localPosition_y and back from where it was when started, forever.
class FloatEffect : public engine::Component {
public:
    float localPosition_y = 10;
    float duration = 0.5f;

protected:
    void Start() override;
};

// Moves from startPosition to endPosition over a second while its sprites fade in and out, forever.
class LoopMoveEffect : public engine::Component {
public:
    engine::Vec2 startPosition;
    engine::Vec2 endPosition;

protected:
    void Awake() override;
};

// Spins about Z at `speed` degrees a second.
class Rotate : public engine::Component {
public:
    float speed = 200;

protected:
    void Update() override;
};

// Pops in from nothing a second after it is created.
class DelayActiveUI : public engine::Component {
protected:
    void Awake() override;
};

// Shows its children one at a time, `duration` seconds each, wrapping around.
class Marquee : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> childs;  // the direct children, read when started
    float duration = 0.2f;
    int show_dex = 0;

protected:
    void Start() override;

private:
    void ShowNext();
    engine::Routine Repeat();
};

KESTOVA_DECLARE_COMPONENT(Breathe);
KESTOVA_DECLARE_COMPONENT(Breathe2);
KESTOVA_DECLARE_COMPONENT(FloatEffect);
KESTOVA_DECLARE_COMPONENT(LoopMoveEffect);
KESTOVA_DECLARE_COMPONENT(Rotate);
KESTOVA_DECLARE_COMPONENT(DelayActiveUI);
KESTOVA_DECLARE_COMPONENT(Marquee);

}  // namespace kestova
