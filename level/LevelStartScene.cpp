/*
 * Builds the popup shown before a level and starts that level when the player chooses to. Open
 * picks the template by difficulty and hands the arguments to OnStart, which keeps them as members
 * and fills in the title, goals, booster toggles and buttons. The play button and the watched
 * video both end in StartLevel, which calls the caller's play function with the chosen boosters
 * and a list of rewards. On a replay the close button leads to the room instead of just closing
 * the popup.
 */
#include "level/LevelStartScene.h"

#include "board/model/EngineRandom.h"
#include "board/model/InnerBoosterConfig.h"
#include "economy/CurrentLevel.h"
#include "economy/KestovaVideoHelper.h"
#include "economy/OpenScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "level/LevelRoad.h"
#include "level/LevelRoadHooks.h"
#include "level/RoadText.h"
#include "ui/BoosterCounters.h"
#include "ui/UiSprite.h"

namespace kestova {
namespace {

const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;

}  // namespace

// Matches the two names exactly; an empty or other value gets the normal template.
std::string LevelStartScene::PrefabFor(const std::string& hard) {
    if (hard == "Hard") return "Scenes/LevelStartHardScene.prefab";
    if (hard == "SuperHard") return "Scenes/LevelStartDiffScene.prefab";
    return "Scenes/LevelStartNormalScene.prefab";
}

LevelStartScene* LevelStartScene::Open(StartPopupArgs args) {
    auto* popup =
        MySceneManager::GetDefault().Popup<LevelStartScene>(PrefabFor(args.levelConfig.Hard), kScaleIn);
    if (!popup) {
        engine::LogError("The level start popup cannot be shown");
        // OnStart, which otherwise clears the press, does not run on this path, so the flag has to
        // be cleared here too.
        LevelRoad::Get().pressed = false;
        return nullptr;
    }
    popup->OnStart(std::move(args));
    return popup;
}

void LevelStartScene::OnStart(StartPopupArgs args) {
    // A fresh popup takes a fresh press.
    LevelRoad::Get().pressed = false;
    OpenScreens::Get().Join(ScreenKind::LevelStartPopup, *this);
    type_ = std::move(args.type), level_ = args.level, levelConfig_ = std::move(args.levelConfig);
    replay_ = args.replay;
    *boosters_ = std::move(args.boosters);
    rewards_ = std::move(args.boosters_rewards);
    play_ = std::move(args.play);
    // These refer to the members because args was moved from above and its strings and config can
    // no longer be relied on.
    const std::string& type = type_;
    const int level = level_;
    const LevelConfig& levelConfig = levelConfig_;
    const bool replay = replay_;
    engine::Transform& root = transform();
    RoadText::Set(root, "Canvas/CommonPopup/bg/title_bg/title", RoadText::LevelTitle(type, level));
    const std::string playText = RoadText::Get(replay ? "btn_replay" : "btn_play");
    RoadText::Set(root, "Canvas/CommonPopup/bg/layouts/play_btn/Text", playText);
    engine::ui::Button* play = nullptr;
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/layouts/play_btn", play))
        play->onClick().AddListener(*this, [this] { Play(); });

    engine::Transform* video = root.Find("Canvas/CommonPopup/bg/layouts/video_play_btn");
    // Offered only on a replay that brings no rewards while a video is available: a replay with
    // one reward hides the button. VideoPlay tests the same flag again.
    videoShown_ = replay && rewards_.empty() && KestovaVideoHelper::IsStartVideoAvailable();
    if (video) {
        video->gameObject().SetActive(videoShown_);
        if (videoShown_) {
            // Drawn once and kept, so the set whose icon is shown here is the set VideoPlay later
            // gives out.
            start_booster_ = KestovaVideoHelper::RandomStartBooster();
            engine::ui::Image* icon = nullptr;
            if (TransformExtension::FindType(*video, "booster", icon))
                icon->SetSprite(FindUiSprite(start_booster_.icon));
            KestovaVideoHelper::UploadAnalytics("replay_video_btn_showing");
            RoadText::SetRich(*video, "label", playText + " <img>");
            if (auto* button = video->gameObject().GetComponent<engine::ui::Button>())
                button->onClick().AddListener(*this, [this] { VideoPlay(); });
        }
    }
    if (engine::Transform* close = root.Find("Canvas/CommonPopup/bg/Close")) {
        // Hidden while the last play level is 1 or lower, which leaves the player only the way
        // into the level.
        close->gameObject().SetActive(KestovaHelper2::GetLastPlayLevel() > 1);
        if (auto* button = close->gameObject().GetComponent<engine::ui::Button>()) {
            button->onClick().RemoveAllListeners();
            button->onClick().AddListener(*this, [this] { CloseClick(); });
        }
    }
    if (engine::Transform* row = root.Find("Canvas/CommonPopup/bg/bg_targets/targets")) {
        // Goals with a weight of zero or less get no widget. A failed creation ends the loop,
        // since every goal uses the same template.
        for (const ElementConfig& goal : levelConfig.targets) {
            if (goal.weight <= 0) continue;
            engine::GameObject* made = PrefabSource::Create("ui_mission_target", row);
            if (!made) break;
            auto* widget = made->GetComponent<MissionTargetUI>();
            if (!widget) widget = &made->AddComponent<MissionTargetUI>();
            widget->OnStart(goal);
        }
    }
    // The toggles get the shared list itself, not a copy, so a change they make in it is what
    // StartLevel passes on.
    if (engine::Transform* toggles = root.Find("Canvas/CommonPopup/bg/Boosters"))
        for (InnerBoosterUI* toggle : toggles->gameObject().GetComponentsInChildren<InnerBoosterUI>())
            toggle->OnStart(boosters_);
    if (engine::Transform* canvas = root.Find("Canvas"))
        PrefabSource::Create("activity_behave_ui.prefab", canvas);
    // Only the two harder templates get a coin label; without a config it keeps the template's
    // text.
    if (levelConfig.Hard == "Hard" || levelConfig.Hard == "SuperHard") {
        auto config = NormalConfig::GetPlatformOrDefault();
        if (config) {
            const int coins =
                levelConfig.Hard == "Hard" ? config->LevelHardCoins : config->LevelSuperHardCoins;
            RoadText::Set(root, "Canvas/background/money_label",
                          "x" + std::to_string(config->CoinsMultiplier(coins)));
        }
    }
}

void LevelStartScene::Play() {
    StartLevel(rewards_);
}

// Common end of Play and VideoPlay. The boosters come from the shared list at the moment of the
// call; only the rewards differ between the two.
void LevelStartScene::StartLevel(const std::vector<std::string>& rewards) {
    if (!play_) {
        engine::LogError("The level start popup was opened without a way to start its level");
        return;
    }
    // Copied: starting the level may close this popup.
    auto play = play_;
    play(*boosters_, rewards);
}

void LevelStartScene::VideoPlay() {
    if (!videoShown_) return;
    // The popup may be gone by the time the video ends, so the callback holds a handle and looks
    // the popup up again. The shared flag outlives any one copy of the callback, so a repeated
    // report starts nothing.
    engine::Handle<LevelStartScene> self(*this);
    auto once = std::make_shared<bool>(false);
    KestovaVideoHelper::ShowStartVideo([self, once](bool completed) {
        // Watched to the end, reported once and while the popup still stands.
        LevelStartScene* popup = self.get();
        if (!completed || *once || !popup) return;
        *once = true;
        // The pieces drawn from the video's set take the place of rewards_, which is empty
        // whenever the video is shown, so no brought reward is dropped.
        InnerBoosterConfig set{popup->start_booster_.icon, popup->start_booster_.boosters};
        EngineRandom random(popup->world().random());
        popup->StartLevel(set.RandomBoosters(random));
    });
}

// A replay has no level to return to, so it goes to the room and starts the music there; a first
// attempt only closes the popup.
void LevelStartScene::CloseClick() {
    if (replay_) {
        LevelRoadHooks::Get().JoinToRoom([] { LevelRoadHooks::Get().PlayMusic("play_background.mp3"); },
                                         true);
        return;
    }
    MySceneManager::GetDefault().Close(this, kScaleOut, kScaleIn);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LevelStartScene, Field("UICanvas", &LevelStartScene::UICanvas),
                         Field("BackgroundCanvasUI", &LevelStartScene::BackgroundCanvasUI));

}  // namespace kestova
