// The popups put in front of the player on entering a room: the story first, then at most one popup.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "framework/SingletonClass.h"

namespace kestova {

class BaseScene;

// The entries whose screens later folders build; each opens its screen and returns it, or null when it
// could not (an empty hook counts as a missing screen).
class RoomEntryHooks : public SingletonClass<RoomEntryHooks> {
public:
    std::function<BaseScene*()> openClubTip;
    std::function<BaseScene*()> openRateScene;
    std::function<BaseScene*()> openFacebookTip;
    // The sign-in tip may be offered: not signed in, and the social network is among the platforms.
    std::function<bool()> facebookTipAllowed;
    // The player's name as greeted; "Guest" without one.
    std::function<std::string()> playerName;

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("RoomEntryHooks", "openClubTip", openClubTip),
                HookRow("RoomEntryHooks", "openRateScene", openRateScene),
                HookRow("RoomEntryHooks", "openFacebookTip", openFacebookTip),
                HookRow("RoomEntryHooks", "facebookTipAllowed", facebookTipAllowed),
                HookRow("RoomEntryHooks", "playerName", playerName)};
    }
};

}  // namespace kestova

namespace kestova::KestovaHelper3 {

inline constexpr const char* kApartmentButton = "FrontCanvas/Background/LeftBottom/apartment_btn";

// Runs once, 0.01 s after the room screen started, with input locked until then.
void ShowTransitionPopup(bool isTransition);
// The chain without the wait: the story, the entries, the apartment, the build event.
void RunTransitionPopup(bool isTransition);

bool ShowClubTips();
bool ShowRateScene();
bool ShowFacebookScene();
bool OpenApartment();

}  // namespace kestova::KestovaHelper3
