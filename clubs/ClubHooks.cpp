#include "clubs/ClubHooks.h"

#include "clubs/ClubScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "meta/LoadingScene.h"
#include "social/inbox/InboxScene.h"

namespace kestova {

BaseScene* ClubHooks::OpenLoading(const std::string& text) {
    auto* loading = MySceneManager::GetFront().Popup<LoadingScene>(kLoadingScene);
    if (!loading) {
        engine::LogError(std::string("Clubs: the loading popup \"") + kLoadingScene + "\" could not open");
        return nullptr;
    }
    loading->OnStart(text);
    return loading;
}

BaseScene* ClubHooks::OpenScreen(ClubScreen screen) {
    const char* name = screen == ClubScreen::ClubScene ? kClubScene : kOtherClubScene;
    BaseScene* scene = MySceneManager::GetDefault().Popup<BaseScene>(name, SceneEffects::ScaleFadeInEffect);
    if (!scene) engine::LogError(std::string("Clubs: the screen \"") + name + "\" could not open");
    opened_[static_cast<int>(screen)] = engine::Handle<BaseScene>(scene);
    return scene;
}

BaseScene* ClubHooks::OpenOtherClub(const Zandrell::ProtoData::Club::Club& club) {
    BaseScene* scene = OpenScreen(ClubScreen::OtherClubScene);
    if (auto* other = dynamic_cast<OtherClubScene*>(scene)) other->OnStart(club);
    return scene;
}

BaseScene* ClubHooks::FindScreen(ClubScreen screen) {
    BaseScene* kept = opened_[static_cast<int>(screen)].get();
    if (!kept) return nullptr;
    for (BaseScene* open : MySceneManager::GetDefault().GetScenes())
        if (open == kept) return open;
    return nullptr;
}

void ClubHooks::Toast(const std::string& key) {
    if (toast) return toast(key);
    MemoryStringExtensions::showAsToast(LocalizationHelper::Get("NormalRegions")->GetString(key), {0, 0, 0},
                                        "toast_message_ui.prefab", 2.0f);
}

void ClubHooks::CloseInbox() {
    if (auto* world = engine::World::Current())
        if (auto* inbox = world->FindFirst<InboxScene>()) MySceneManager::GetDefault().Close(inbox);
}

}  // namespace kestova
