// The screens the club client opens and finds again: the loading popup, the two club screens, toasts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/HookList.h"

#include "engine/core/Object.h"
#include "framework/BaseScene.h"
#include "framework/SingletonClass.h"

namespace kestova {

// The two club screens, then the popups of a player in no club.
enum class ClubScreen { ClubScene, OtherClubScene, TipScene, CreateScene, SearchScene };

class ClubHooks : public SingletonClass<ClubHooks> {
public:
    static constexpr const char* kClubScene = "Scenes/ClubScene.prefab";
    static constexpr const char* kOtherClubScene = "Scenes/OtherClubScene.prefab";
    static constexpr const char* kLoadingScene = "Scenes/LoadingScene.prefab";

    // When set, takes the toast's key in place of the toolkit's toast; tests read the keys through it.
    std::function<void(const std::string& key)> toast;

    // The loading popup on the front stack showing the text; null when it could not open.
    BaseScene* OpenLoading(const std::string& text);
    // One of the two club screens on the default stack; null for a popup's kind.
    BaseScene* OpenScreen(ClubScreen screen);
    // A popup joins for as long as it lives, so the client finds it without knowing the popup.
    void Join(ClubScreen popup, BaseScene& scene);
    // The open one of that kind on the default stack: a club screen this opened, or the lowest popup that
    // joined as it.
    BaseScene* FindScreen(ClubScreen screen);
    // Closes the inbox screen, so a collect's received box does not open over it.
    void CloseInbox();
    void Toast(const std::string& key);

private:
    // The club screens it opened, so that it can find them again.
    engine::Handle<BaseScene> opened_[2];
    std::vector<engine::Handle<BaseScene>> joined_[3];

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {
            HookRow("ClubHooks", "toast", toast, "the toolkit's toast shows it; only tests take the keys")};
    }
};

}  // namespace kestova
