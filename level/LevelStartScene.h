// The popup before every level: its goals, the pre-level boosters, play, and on a replay a video start.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/model/LevelConfig.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/EconomyConfigs.h"
#include "ui/SoundScene.h"

namespace kestova {

struct StartPopupArgs;

class LevelStartScene : public SoundScene {
public:
    // The template of a difficulty.
    static std::string PrefabFor(const std::string& hard);
    // Pushed on the default stack; none (logged) without the template.
    static LevelStartScene* Open(StartPopupArgs args);

    void OnStart(const std::string& type, int level, const LevelConfig& levelConfig, bool replay,
                 const std::vector<std::string>& boosters, const std::vector<std::string>& boosters_rewards);
    void Play();
    void VideoPlay();
    void CloseClick();
    const std::vector<std::string>& boosters() const { return *boosters_; }
    bool VideoShown() const { return videoShown_; }

private:
    std::string type_;
    int level_ = 0;
    LevelConfig levelConfig_;
    bool replay_ = false;
    std::shared_ptr<std::vector<std::string>> boosters_ = std::make_shared<std::vector<std::string>>();
    std::vector<std::string> rewards_;
    InnerBoosterFields start_booster_;
    bool videoShown_ = false;
};

KESTOVA_REGISTER_COMPONENT(LevelStartScene, Field("UICanvas", &LevelStartScene::UICanvas),
                           Field("BackgroundCanvasUI", &LevelStartScene::BackgroundCanvasUI));

}  // namespace kestova
