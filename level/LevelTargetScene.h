// The goals banner over the level screen: the goals at the start, and their merge into money when reached.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/model/LevelRecords.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "framework/BaseScene.h"

namespace kestova {

class LevelTargetScene : public BaseScene {
public:
    static constexpr const char* kPrefab = "Scenes/LevelTargetScene.prefab";
    static constexpr float kStartSeconds = 3.0f;
    using GoalCounts = std::vector<std::pair<std::string, int>>;

    // Pushed on the back stack over the level screen; without the template both callbacks run at once.
    static LevelTargetScene* OpenStart(const std::string& hard, const std::vector<ElementConfig>& goals,
                                       std::function<void()> closingBack, std::function<void()> closedBack);
    static LevelTargetScene* OpenGoalsReached(const std::string& hard, const GoalCounts& goals,
                                              std::function<void()> closedBack);

    void OnStart(const std::string& hard, const std::vector<ElementConfig>& goals, std::function<void()> closingBack,
                 std::function<void()> closedBack);
    void OnStart(const std::string& hard, const GoalCounts& goals, std::function<void()> closedBack);
    void CustomizeOpenEffect(std::function<void()> action, float duration) override;
    void CustomizeCloseEffect(std::function<void()> action, float duration) override;

    // The level money a difficulty pays.
    static int LevelMoneys(const std::string& hard);
    // The panel's click: closes the start banner.
    void Tap();

private:
    void Background(const std::string& hard);
    engine::GameObject* Goal(const std::string& name, int number);
    void Close();
    // Takes the goals row's layout off, so its widgets can move by themselves.
    void FreeRow();
    void Slide(std::vector<std::pair<float, float>> steps, std::function<void()> action);

    bool closing_ = false;
    std::vector<engine::Handle<engine::GameObject>> widgets_;
};

KESTOVA_DECLARE_COMPONENT(LevelTargetScene);

}  // namespace kestova
