// How the toolkit's shortcuts start popups that other folders own: the popup's component implements one of
// these, so the toolkit never includes the screen itself.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "framework/EconomyConfigs.h"
#include "framework/SingletonClass.h"

namespace kestova {

class BaseScene;

// Opens a popup's template with the popup's own screen class, which another folder owns; empty opens it
// with a plain screen.
class PopupHooks : public SingletonClass<PopupHooks> {
public:
    // When the reward popup cannot open, it grants the package after `record` and runs `action`, as
    // collecting would, and gives nothing.
    std::function<BaseScene*(const BoosterPackageConfig& package, std::function<void()> action,
                             std::function<void()> record)>
        rewardScene;

    // Each hook by name, set or not.
    HookStates Members() const { return {HookRow("PopupHooks", "rewardScene", rewardScene)}; }
};

// "Scenes/RewardScene.prefab": shows a package of boosters with a title and a collect button.
class IRewardSceneStart {
public:
    virtual ~IRewardSceneStart() = default;
    virtual void OnStart(const std::string& titleContent, const std::string& reward_button_content,
                         const BoosterPackageConfig& package, std::function<void()> action) = 0;
    // Runs on collecting, right before the grant is saved.
    virtual void SetRecordWithGrant(std::function<void()> record) { (void)record; }
};

// "Scenes/ShareScene.prefab": shares a screenshot with a title and a subject.
class IShareSceneStart {
public:
    virtual ~IShareSceneStart() = default;
    virtual void OnStart(const std::string& title, const std::string& subject) = 0;
};

}  // namespace kestova
