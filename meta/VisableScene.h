// Base of the room screen and the town map: slides the heads-up widgets out and back in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/BaseScene.h"

namespace kestova {

class VisableScene : public BaseScene {
public:
    struct PrefabPosition {
        std::string prefab;
        engine::Vec2 position_show;
        engine::Vec2 position_hide;
    };

    // Moves every heads-up element to its shown or hidden place over `duration`, then runs `callback`.
    void UpdateUI(bool visable, std::function<void()> callback, float duration);
    virtual std::vector<std::string> GetPrefabs() const = 0;
    void InitUI();
    const std::optional<std::vector<PrefabPosition>>& prefabConfigs() const { return prefab_configs; }
    // The same for every screen of one kind, so a new slide stops the one in progress.
    std::string TweenId() const;

protected:
    void Awake() override;

private:
    std::optional<std::vector<PrefabPosition>> prefab_configs;
};

}  // namespace kestova
