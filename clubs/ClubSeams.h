// What the club client needs from screens built elsewhere: the loading popup and the two club screens.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "engine/core/Object.h"
#include "framework/BaseScene.h"
#include "framework/SingletonClass.h"
#include "protocol/Club.h"

namespace kestova {

enum class ClubScreen { ClubScene, OtherClubScene };

class ClubSeams : public SingletonClass<ClubSeams> {
public:
    static constexpr const char* kClubScene = "Scenes/ClubScene.prefab";
    static constexpr const char* kOtherClubScene = "Scenes/OtherClubScene.prefab";
    static constexpr const char* kLoadingScene = "Scenes/LoadingScene.prefab";

    // Pushes the loading popup on the front stack showing the text; null when it could not open.
    std::function<BaseScene*(const std::string& text)> openLoading;
    // Pushes a club screen on the default stack with the scale-in effect.
    std::function<BaseScene*(ClubScreen screen)> openScreen;
    // Opens the other-club screen for a club tapped in a list and starts it with that club.
    std::function<BaseScene*(const Zandrell::ProtoData::Club::Club& club)> openOtherClub;
    // The first open screen of that kind on the default stack, or null.
    std::function<BaseScene*(ClubScreen screen)> findScreen;

    // Shows the localized text of the key as a toast.
    std::function<void(const std::string& key)> toast;
    // Closes the inbox screen before a collect grants its lives.
    std::function<void()> closeInbox;

    BaseScene* OpenLoading(const std::string& text);
    BaseScene* OpenScreen(ClubScreen screen);
    BaseScene* FindScreen(ClubScreen screen);
    BaseScene* OpenOtherClub(const Zandrell::ProtoData::Club::Club& club);
    void CloseInbox();
    void Toast(const std::string& key);

private:
    // Screens opened by the stand-in, so that it can find them again.
    engine::Handle<BaseScene> opened_[2];

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("ClubSeams", "openLoading", openLoading),
                HookRow("ClubSeams", "openScreen", openScreen),
                HookRow("ClubSeams", "openOtherClub", openOtherClub),
                HookRow("ClubSeams", "findScreen", findScreen),
                HookRow("ClubSeams", "toast", toast),
                HookRow("ClubSeams", "closeInbox", closeInbox)};
    }
};

// Hands the club client to the pieces built before it: the level pointer's club score.
void ConnectClubClient();

}  // namespace kestova
