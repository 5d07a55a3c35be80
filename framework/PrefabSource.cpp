#include "framework/PrefabSource.h"

#include "engine/core/Log.h"
#include "framework/SingletonClass.h"

namespace kestova {

namespace {
struct PrefabSourceState {
    PrefabSource::Instantiate instantiate;
};
}  // namespace

void PrefabSource::Install(Instantiate instantiate) {
    SingletonClass<PrefabSourceState>::Get().instantiate = std::move(instantiate);
}

engine::GameObject* PrefabSource::Create(const std::string& name, engine::Transform* parent) {
    auto& fn = SingletonClass<PrefabSourceState>::Get().instantiate;
    engine::GameObject* made = fn ? fn(name, parent) : nullptr;
    if (!made) engine::LogError("No template named \"" + name + "\"");
    return made;
}

}  // namespace kestova
