/*
 * Creates objects through a single installed callback and logs each failure text once while there
 * is room to remember it. The callback and the remembered texts share one state, and Install
 * resets both together.
 */
#include "framework/PrefabSource.h"

#include <string>
#include <unordered_set>

#include "engine/core/Log.h"
#include "framework/SingletonClass.h"

namespace kestova {

namespace {
struct PrefabSourceState {
    PrefabSource::Instantiate instantiate;
    std::unordered_set<std::string> reported;
};

// Distinct errors kept for the once-only check; past it they are still logged, each time.
constexpr std::size_t kMaxReported = 4096;
}  // namespace

void PrefabSource::Install(Instantiate instantiate) {
    auto& state = SingletonClass<PrefabSourceState>::Get();
    state.instantiate = std::move(instantiate);
    state.reported.clear();
}

void PrefabSource::LogErrorOnce(const std::string& text) {
    auto& reported = SingletonClass<PrefabSourceState>::Get().reported;
    if (reported.contains(text)) return;
    // A full set stops growing, which bounds the memory used by ever-changing texts.
    if (reported.size() < kMaxReported) reported.insert(text);
    engine::LogError(text);
}

engine::GameObject* PrefabSource::Create(const std::string& name, engine::Transform* parent) {
    auto& fn = SingletonClass<PrefabSourceState>::Get().instantiate;
    // With no callback installed, the outcome is the same as for an unknown name.
    engine::GameObject* made = fn ? fn(name, parent) : nullptr;
    if (!made) LogErrorOnce("No template named \"" + name + "\"");
    return made;
}

}  // namespace kestova
