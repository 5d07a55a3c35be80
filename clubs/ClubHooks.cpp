#include "clubs/ClubHooks.h"

#include "clubs/ClubNumberUI.h"
#include "clubs/ClubScene.h"
#include "clubs/ServerTeamHelper.h"
#include "economy/CurrentLevel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "meta/LoadingScene.h"
#include "meta/MetaHooks.h"
#include "social/inbox/InboxClubHooks.h"
#include "social/inbox/InboxMessageUI.h"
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

void ConnectClubClient() {
    auto& score = ClubScoreHooks::Get();
    score.getClubId = [] { return ServerTeamHelper::Get().GetClubId(); };
    score.contribute = [](const std::string& clubId, int level) {
        ServerTeamHelper::Get().Contribute(clubId, level);
    };

    auto& rows = InboxClubHooks::Get();
    rows.getMessage = [] {
        std::vector<InboxMessageData> out;
        for (auto& row : ServerTeamHelper::Get().GetMessage()) {
            InboxMessageData data;
            data.icon = row.icon;
            data.icon_title = row.icon_title;
            data.title = row.title;
            data.message = row.message;
            std::vector<ButtonConfig> buttons;
            for (auto& b : row.buttons) {
                ButtonConfig button;
                button.prefab = b.prefab;
                button.label = b.label;
                button.onClick = [click = b.onClick](engine::Component* widget) {
                    // The click may rebuild the group, which destroys the widget first.
                    engine::Handle<engine::Component> row(widget);
                    if (!click || !click()) return;
                    if (auto* shown = dynamic_cast<InboxMessageUI*>(row.get())) shown->DestoryUI();
                };
                buttons.push_back(std::move(button));
            }
            data.buttons = std::move(buttons);
            out.push_back(std::move(data));
        }
        return out;
    };
    rows.getNumber = [] { return ServerTeamHelper::Get().GetNumber(); };
    rows.downloadMyTeam = [] { ServerTeamHelper::Get().DownloadMyTeam(); };
    MetaHooks::Get().decorateClubButton = [](engine::GameObject& button) {
        if (!button.GetComponent<ClubNumberUI>()) button.AddComponent<ClubNumberUI>();
    };
    auto& team = ServerTeamHelper::Get();
    team.onMessageChanged.Subscribe(team, [] { InboxClubHooks::Get().onMessageChanged.Invoke(); });
}

}  // namespace kestova
