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

// The start popup's arguments: a fresh attempt or a replay with the choice shown again; `play` starts the
// level with the boosters chosen and the rewards brought.
struct StartPopupArgs {
    std::string type;
    int level = 0;
    LevelConfig levelConfig;
    bool replay = false;
    std::vector<std::string> boosters;
    std::vector<std::string> boosters_rewards;
    std::function<void(const std::vector<std::string>& boosters, const std::vector<std::string>& rewards)>
        play;
};

class LevelStartScene : public SoundScene {
public:
    // The template of a difficulty.
    static std::string PrefabFor(const std::string& hard);
    // Pushed on the default stack; none (logged) without the template.
    static LevelStartScene* Open(StartPopupArgs args);

    void OnStart(StartPopupArgs args);
    void Play();
    void VideoPlay();
    void CloseClick();
    const std::vector<std::string>& boosters() const { return *boosters_; }
    bool VideoShown() const { return videoShown_; }
    int level() const { return level_; }
    bool replay() const { return replay_; }

private:
    void StartLevel(const std::vector<std::string>& rewards);

    std::string type_;
    int level_ = 0;
    LevelConfig levelConfig_;
    bool replay_ = false;
    std::shared_ptr<std::vector<std::string>> boosters_ = std::make_shared<std::vector<std::string>>();
    std::vector<std::string> rewards_;
    std::function<void(const std::vector<std::string>&, const std::vector<std::string>&)> play_;
    InnerBoosterFields start_booster_;
    bool videoShown_ = false;
};

KESTOVA_DECLARE_COMPONENT(LevelStartScene);

}  // namespace kestova
