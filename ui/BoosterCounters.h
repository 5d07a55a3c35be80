// Heads-up counters: lives with their countdown, one booster with a rolling count, the pre-level toggle
// and a level goal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/boosters/MissionTargetWidget.h"
#include "board/model/BoardEffects.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "framework/DelayBehaviour.h"
#include "board/model/LevelRecords.h"
#include "framework/MetaConfigs.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace kestova {

class DynamicLifeUI : public DelayBehaviour {
public:
    void UpdateUI();

protected:
    void Awake() override;

private:
    engine::Subscription changed_;
    engine::Subscription focus_;
};

class DynamicBoosterUI : public BoosterBehaviour {
public:
    // The count shown now.
    int64_t _lastNumber = 0;

    void UpdateUI(bool isAnimation);

    // Booster widgets whose rise is heard and seen; currencies roll silently.
    static bool RollsLoudly(const std::string& booster);

protected:
    void Awake() override;
    void Update() override;

private:
    void Step();
    void ShowFixed(int64_t number);

    engine::Subscription changed_;
    bool rolling_ = false;
    int64_t target_ = 0;
    int64_t step_ = 1;
    double wait_ = 0;
    double nextAt_ = 0;
};

class InnerBoosterUI : public BoosterBehaviour {
public:
    // Shared by every toggle of the popup and changed in place.
    void OnStart(std::shared_ptr<std::vector<std::string>> chosen);
    void Refresh();

private:
    void Click();
    void FirstUnlock();
    bool IsChosen() const;

    std::shared_ptr<std::vector<std::string>> chosen_;
    engine::ui::Button* button_ = nullptr;
    engine::ui::Image* image_ = nullptr;
    // Handles: a lock destroys the faces of a toggle whose booster is not unlocked yet.
    engine::Handle<engine::GameObject> number_;
    engine::Handle<engine::GameObject> choose_;
    engine::Handle<engine::GameObject> add_;
    engine::Subscription changed_;
    bool started_ = false;
};

class MissionTargetUI : public MissionTargetWidget {
public:
    void OnStart(const ElementConfig& goal) { OnStart(goal.prefabName, goal.weight); }
    void OnStart(const std::string& prefabName, int number) override;
    void UpdateNumberUI(int number);
    void ShowNumber(int number) override { UpdateNumberUI(number); }
    void Pulse() override {}
};

KESTOVA_DECLARE_COMPONENT(DynamicLifeUI);
KESTOVA_DECLARE_COMPONENT(DynamicBoosterUI);
KESTOVA_DECLARE_COMPONENT(InnerBoosterUI);
KESTOVA_DECLARE_COMPONENT(MissionTargetUI);

}  // namespace kestova
