/*
 * Shows a small tip popup whose play button closes it and sends the player into a level, and
 * registers both popup scenes with their canvas fields as components.
 */
#include "level/SmallPopups.h"

#include "engine/ui/Button.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "level/LevelRun.h"

namespace kestova {

void PlayLevelTipsScene::Awake() {
    SoundScene::Awake();
    engine::ui::Button* play = nullptr;
    // When the path finds no button, no listener is added and the popup still opens.
    if (TransformExtension::FindType(transform(), "Canvas/CommonPopup/bg/play_button", play))
        play->onClick().AddListener(*this, [this] { Play(); });
}

void PlayLevelTipsScene::Play() {
    // The popup is told to close before the level is joined.
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect,
                                       &SceneEffects::ScaleFadeInEffect);
    KestovaHelper2::JoinPlayLevel();
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(PlayLevelTipsScene, Field("UICanvas", &PlayLevelTipsScene::UICanvas),
                         Field("BackgroundCanvasUI", &PlayLevelTipsScene::BackgroundCanvasUI));
KESTOVA_DEFINE_COMPONENT(BuyStepScene, Field("UICanvas", &BuyStepScene::UICanvas),
                         Field("BackgroundCanvasUI", &BuyStepScene::BackgroundCanvasUI));

}  // namespace kestova
