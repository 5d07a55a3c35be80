// Watches the screen size and raises onChanged once when it changes.
#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "framework/SingletonBehaviour.h"

namespace kestova {

class WindowSizeHelper : public SingletonBehaviour<WindowSizeHelper> {
public:
    engine::Event<> onChanged;
    // Width and height in pixels, as last seen.
    engine::Vec2 ScreenSize{};

    // Where the current screen size comes from; the window layer sets it.
    static void SetScreenSizeSource(std::function<engine::Vec2()> source);
    static engine::Vec2 CurrentScreenSize();

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace kestova
