// The level screen: the board of one level with its goals, moves, settings and booster buttons.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/model/LevelConfig.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "level/BoardScreen.h"
#include "level/LevelRoadHooks.h"
#include "level/PlayData.h"

namespace engine::ui {
class Button;
}

namespace kestova {

class BaseOverLogic;
class BoardSprite;
class PlayHost;

class PlayScene : public BoardScreen {
public:
    static constexpr const char* kPrefab = "Scenes/PlayScene.prefab";
    static constexpr const char* kBoosterButtons[] = {"booster_paint_roll", "booster_shovel",
                                                      "booster_gloves"};

    PlayScene();
    ~PlayScene() override;

    bool IsGameCompleted() const override;
    int booster_build_activity = 0;
    // The events of the opening, in order, for the curious (tests, the developer overlay).
    std::vector<std::string> trail;

    void OnStart(const std::string& type, int level, const std::vector<std::string>& boosters,
                 const LevelConfig& levelConfig, PlayCompletedCallback completed_callback);
    void GameCompleted(int faildNumber, int use_step, int remainStep, int reward_number);
    void GameFaild(int remain_step_number, int use_step, int faildNumber,
                   const std::map<std::string, int>& targets);
    void ShowTapContinue(std::function<void()> callback);
    void HidePlayUI(std::function<void()> callback);
    void AppendBoosters(const std::vector<std::string>& boosters);
    void AppendBoosterListener(bool isSpeacil) override;
    void CollectBuildActivity(engine::Vec3 position);

    BaseOverLogic* OverLogic() const override;
    BoardSprite* Board() const override;
    PlayHost* Host() const;
    const std::map<std::string, int>& boosters() const;
    // The canvas scaler's match for a screen size: width below an aspect of 2, height from 2 up.
    static float MatchFor(engine::Vec2 screen);

    // The settings button's click, as the player would press it.
    void SettingsClick();
    // The booster button's click.
    void BoosterClick(const std::string& booster);

protected:
    void OnDestroy() override;

private:
    class ScreenHost;
    friend class ScreenHost;

    void BoardReady();
    void FitBoardMask();
    void Leave();
    void FirstLevelLeave();
    engine::Transform* Child(const std::string& path) const;

    std::unique_ptr<ScreenHost> host_;
    std::string type_;
    int level_ = 0;
    std::vector<std::string> pieces_;
    LevelConfig levelConfig_;
    bool freeLives_ = false;
    bool isSpeacil_ = true;
    std::string inputToken_;
    engine::Subscription pageChanged_;
};

KESTOVA_DECLARE_COMPONENT(PlayScene);

}  // namespace kestova
