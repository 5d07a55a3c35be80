/*
 * Links a toggle under a given root to a saved mute flag and to the matching audio player; IsMuted
 * gives the start state and the callback set in Wire carries later changes.
 */
#include "social/settings/MuteSwitch.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "framework/AudioHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/TransformExtension.h"
#include "ui/Switches.h"

namespace kestova {

bool MuteSwitch::IsMuted(const char* key) {
    const Json value = GameDataHelper::Get().GetValue(key, Json(false));
    // The type check comes first because get<bool>() throws on a JSON value of another type.
    return value.is_boolean() && value.get<bool>();
}

void MuteSwitch::Wire(engine::Transform& root, const char* path, const char* key, bool music) {
    UIToggle* toggle = nullptr;
    if (!TransformExtension::FindType(root, path, toggle)) return;
    engine::World* world = &toggle->world();
    // The callback outlives this call, so it owns a copy of the key.
    const std::string id = key;
    toggle->SetState(IsMuted(key), [world, id, music](bool muted) {
        GameDataHelper::Get().SetValue(id, Json(muted));
        GameDataHelper::Get().Save();
        (music ? AudioHelper::GetMusic(*world) : AudioHelper::GetSound(*world)).SetMuteVolume(muted);
    });
}

}  // namespace kestova
