#include "framework/GrayLayerHook.h"

#include "framework/SingletonClass.h"

namespace kestova {

namespace {
struct GrayLayerState {
    std::function<void(float)> update;
    std::vector<float> history;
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
    s.history.push_back(grayColor);
    if (s.update) s.update(grayColor);
}

const std::vector<float>& GrayLayerHook::history() {
    return State().history;
}

}  // namespace kestova
