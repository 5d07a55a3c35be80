// One card of the save chooser: a copy's level, coins and money, and its choose and cancel buttons.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace kestova {

class BaseScene;
class GameDataHelper;

class SynchronizeUI : public engine::Component {
public:
    static constexpr float kDuration = 0.2f;

    float localPositionX = 0;
    // The chooser's hint for what the player did on this card, by its text key.
    engine::Event<const char*> onHint;

    void OnStart(GameDataHelper& gameDataHelper, SynchronizeUI& synchronizeUI, BaseScene& synchronizeScene,
                 std::function<void()> action);
    void DORevert();
    void DOCenter();
    void DOHide();

    // "{0:N0}" in English: digit groups of three, no decimals; below 0 shows 0.
    static std::string GroupDigits(long long number);
    // "player"/"lastPlayLevel" as shown: a whole number above 0, else 1.
    static int ShownLevel(const GameDataHelper& copy);

private:
    void Choose();
    void Cancel();
    void SetLabel(const char* key);

    GameDataHelper* copy_ = nullptr;
    engine::Handle<SynchronizeUI> other_;
    engine::Handle<BaseScene> scene_;
    std::function<void()> action_;
};

KESTOVA_DECLARE_COMPONENT(SynchronizeUI);

}  // namespace kestova
