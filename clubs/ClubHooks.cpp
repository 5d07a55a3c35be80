/*
 * Opens the club client's screens and finds them again while they are on the default scene stack.
 * A club screen is remembered by OpenScreen in one handle per kind, whereas a popup registers
 * itself through Join. FindScreen then matches those records against the scenes that are really
 * open.
 */
#include "clubs/ClubHooks.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/JoinText.h"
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
        engine::LogError(engine::JoinText("Clubs: the loading popup \"", kLoadingScene, "\" could not open"));
        return nullptr;
    }
    loading->OnStart(text);
    return loading;
}

namespace {

// Where a popup's kind keeps its joined screens.
int PopupSlot(ClubScreen popup) {
    // TipScene gives 0 and SearchScene 2, which index joined_. ClubScene gives -2 and
    // OtherClubScene -1, so a negative slot means a club screen.
    return static_cast<int>(popup) - static_cast<int>(ClubScreen::TipScene);
}

}  // namespace

BaseScene* ClubHooks::OpenScreen(ClubScreen screen) {
    if (PopupSlot(screen) >= 0) {
        engine::LogError("Clubs: a popup is opened by its own screen");
        return nullptr;
    }
    const char* name = screen == ClubScreen::ClubScene ? kClubScene : kOtherClubScene;
    BaseScene* scene = MySceneManager::GetDefault().Popup<BaseScene>(name, SceneEffects::ScaleFadeInEffect);
    if (!scene) engine::LogError(std::string("Clubs: the screen \"") + name + "\" could not open");
    // Stored even when the popup failed, so the handle of an earlier screen of this kind is
    // replaced.
    opened_[static_cast<int>(screen)] = engine::Handle<BaseScene>(scene);
    return scene;
}

void ClubHooks::Join(ClubScreen popup, BaseScene& scene) {
    const int slot = PopupSlot(popup);
    if (slot < 0) return;
    auto& joined = joined_[slot];
    // Handles of destroyed popups are dropped here, so the list does not grow with each opening.
    std::erase_if(joined, [](const engine::Handle<BaseScene>& h) { return !h; });
    joined.emplace_back(&scene);
}

BaseScene* ClubHooks::FindScreen(ClubScreen screen) {
    const int slot = PopupSlot(screen);
    const auto isKind = [&](BaseScene* open) {
        if (slot < 0) return open == opened_[static_cast<int>(screen)].get();
        const auto& joined = joined_[slot];
        return std::any_of(joined.begin(), joined.end(), [open](const auto& h) { return h.get() == open; });
    };
    // The null check on open matters: an expired handle also yields null and would otherwise count
    // as a match.
    for (BaseScene* open : MySceneManager::GetDefault().GetScenes())
        if (open && isKind(open)) return open;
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
