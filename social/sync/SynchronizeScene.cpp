/*
 * Runs the chooser screen: it takes ownership of the cloud copy, gives one card that copy and the
 * other the live saved game, and links the cards to each other. The cards handle the choice and
 * raise hint keys, which this screen turns into text.
 */
#include "social/sync/SynchronizeScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/TransformExtension.h"
// The cards' titles fill themselves from the table.
#include "framework/UILocalization.h"
#include "social/sync/SynchronizeUI.h"

namespace kestova {

void SynchronizeScene::Awake() {
    SoundScene::Awake();
    // Leaving without a choice would keep the synchroniser waiting for the rest of the run.
    OnEscClick = [] {};
}

void SynchronizeScene::SetHint(const char* key) {
    engine::ui::Text* hint = nullptr;
    if (TransformExtension::FindType(transform(), kHint, hint))
        hint->SetText(LocalizationHelper::Get("NormalRegions")->GetString(key));
}

void SynchronizeScene::OnStart(std::unique_ptr<GameDataHelper> onlineData, std::function<void()> action) {
    // Stored before the cards start, because they keep a plain pointer to the copy.
    onlineData_ = std::move(onlineData);
    SynchronizeUI* local = nullptr;
    SynchronizeUI* cloud = nullptr;
    TransformExtension::FindType(transform(), kLocalCard, local);
    TransformExtension::FindType(transform(), kCloudCard, cloud);
    if (local && cloud && onlineData_) {
        cloud->OnStart(*onlineData_, *local, *this, action);
        // The live object itself is passed, since ChooseData recognises the local choice by its
        // address. Both cards get the follow-up, as either may be confirmed.
        local->OnStart(GameDataHelper::Get(), *cloud, *this, action);
        for (SynchronizeUI* card : {local, cloud})
            card->onHint.Subscribe(*this, [this](const char* key) { SetHint(key); });
    }
    SetHint("ui_synchronize_message");
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SynchronizeScene, Field("UICanvas", &SynchronizeScene::UICanvas),
                         Field("BackgroundCanvasUI", &SynchronizeScene::BackgroundCanvasUI));

}  // namespace kestova
