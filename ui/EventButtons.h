// The heads-up buttons of the timed events, the room card, the coming-soon button and the offline mark.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "framework/DelayBehaviour.h"
#include "framework/MetaConfigs.h"
#include "framework/SingletonClass.h"

namespace kestova {

class BaseScene;

// What the buttons read of the events and rooms; the events fill it. An empty hook shows nothing.
class EventButtonHooks : public SingletonClass<EventButtonHooks> {
public:
    struct Event {
        std::function<bool()> isRunning;
        std::function<engine::TimeSpan()> timeSpan;
        // Opens the event's screen; null when it could not.
        std::function<BaseScene*()> open;
    };
    Event continueWin;
    Event passLevelReward;
    Event activityCollect;
    std::function<void()> updateWinNumber;
    std::function<int()> winNumber;
    // The icon of the ladder's rung at that index; empty when there is none.
    std::function<std::string(int)> rungIcon;
    std::function<std::string()> collectProgress;

    // The build event, filled by its own code.
    std::function<bool()> buildIsShowing;
    std::function<bool()> buildIsRunning;
    std::function<engine::TimeSpan()> buildRemain;
    std::function<void()> buildShowExchange;
    std::function<bool()> buildHasExchange;

    // The rooms, filled by the decoration code.
    std::function<bool(const std::string& roomId)> isRoomAvailable;
    std::function<void(const RoomConfig& room, engine::Vec3 position)> joinToRoom;

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("EventButtonHooks", "continueWin.isRunning", continueWin.isRunning),
                HookRow("EventButtonHooks", "continueWin.timeSpan", continueWin.timeSpan),
                HookRow("EventButtonHooks", "continueWin.open", continueWin.open),
                HookRow("EventButtonHooks", "passLevelReward.isRunning", passLevelReward.isRunning),
                HookRow("EventButtonHooks", "passLevelReward.timeSpan", passLevelReward.timeSpan),
                HookRow("EventButtonHooks", "passLevelReward.open", passLevelReward.open),
                HookRow("EventButtonHooks", "activityCollect.isRunning", activityCollect.isRunning),
                HookRow("EventButtonHooks", "activityCollect.timeSpan", activityCollect.timeSpan),
                HookRow("EventButtonHooks", "activityCollect.open", activityCollect.open),
                HookRow("EventButtonHooks", "updateWinNumber", updateWinNumber),
                HookRow("EventButtonHooks", "winNumber", winNumber),
                HookRow("EventButtonHooks", "rungIcon", rungIcon),
                HookRow("EventButtonHooks", "collectProgress", collectProgress),
                HookRow("EventButtonHooks", "buildIsShowing", buildIsShowing),
                HookRow("EventButtonHooks", "buildIsRunning", buildIsRunning),
                HookRow("EventButtonHooks", "buildRemain", buildRemain),
                HookRow("EventButtonHooks", "buildShowExchange", buildShowExchange),
                HookRow("EventButtonHooks", "buildHasExchange", buildHasExchange),
                HookRow("EventButtonHooks", "isRoomAvailable", isRoomAvailable),
                HookRow("EventButtonHooks", "joinToRoom", joinToRoom)};
    }
};

// The win streak, pass-level reward and collect event buttons of the heads-up display.
class ActivityBehaveUI : public engine::Component {
public:
    void UpdateUI();

protected:
    void Awake() override;

private:
    void UpdateContinueWin();
    void UpdatePassLevelReward();
    void UpdateActivityCollect();
};

// The build event's button with its countdown and its affordable-item mark.
class BuildActivityUI : public DelayBehaviour {
public:
    void UpdateUI();

protected:
    void Awake() override;
};

// A button that only announces a feature to come.
class ComingsoonUI : public engine::Component {
protected:
    void Awake() override;
};

// Shown while the server clock is not connected, from the first synchronisation on.
class ConnectServerUI : public engine::Component {
protected:
    void Awake() override;

private:
    engine::Subscription changed_;
};

// A room's card on the town map.
class RoomThumUI : public engine::Component {
public:
    std::string room_id;
    void OnStart(const RoomConfig& roomConfig);
};

// The badge's pop-in: from nothing, after a second, to 1.1 and back to 1.
void PopInBadge(engine::Transform& badge);

KESTOVA_DECLARE_COMPONENT(ActivityBehaveUI);
KESTOVA_DECLARE_COMPONENT(BuildActivityUI);
KESTOVA_DECLARE_COMPONENT(ComingsoonUI);
KESTOVA_DECLARE_COMPONENT(ConnectServerUI);
KESTOVA_DECLARE_COMPONENT(RoomThumUI);

}  // namespace kestova
