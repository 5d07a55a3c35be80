/*
 * Remembers the last grey value and the update count in one shared state, and passes each value on
 * to the installed callback.
 */
#include "framework/GrayLayerHook.h"

#include "framework/SingletonClass.h"

namespace kestova {

namespace {
struct GrayLayerState {
    std::function<void(float)> update;
    float last = 1.0f;
    int count = 0;
};
GrayLayerState& State() {
    return SingletonClass<GrayLayerState>::Get();
}
}  // namespace

void GrayLayerHook::Install(std::function<void(float)> update) {
    State().update = std::move(update);
}

void GrayLayerHook::UpdateLayer(float grayColor) {
    auto& s = State();
    // Recorded before the callback runs, so lastGrayColor() and updateCount() are already current
    // inside it.
    s.last = grayColor;
    ++s.count;
    if (s.update) s.update(grayColor);
}

float GrayLayerHook::lastGrayColor() {
    return State().last;
}
int GrayLayerHook::updateCount() {
    return State().count;
}

}  // namespace kestova
