/*
 * Compares the current screen size with the last one on each update and raises an event when
 * either side differs.
 */
#include "framework/WindowSizeHelper.h"

#include "framework/SingletonClass.h"

namespace kestova {

namespace {
struct ScreenSizeSource {
    std::function<engine::Vec2()> size;
};
}  // namespace

void WindowSizeHelper::SetScreenSizeSource(std::function<engine::Vec2()> source) {
    SingletonClass<ScreenSizeSource>::Get().size = std::move(source);
}

engine::Vec2 WindowSizeHelper::CurrentScreenSize() {
    auto& fn = SingletonClass<ScreenSizeSource>::Get().size;
    // Without a source the size is 0 by 0.
    return fn ? fn() : engine::Vec2{};
}

void WindowSizeHelper::Awake() {
    ScreenSize = CurrentScreenSize();
}

void WindowSizeHelper::Update() {
    const engine::Vec2 now = CurrentScreenSize();
    if (now.x == ScreenSize.x && now.y == ScreenSize.y) return;
    // Stored before the event, so listeners that read ScreenSize get the new size.
    ScreenSize = now;
    onChanged.Invoke();
}

}  // namespace kestova
