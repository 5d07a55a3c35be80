// The level rules of one level: goals, moves or time, and the end decision; one subclass per level mode.
#pragma once

#include <string>

#include "board/model/BoardServices.h"
#include "board/model/LevelConfig.h"
#include "framework/DelayBehaviour.h"

namespace engine {
class GameObject;
}

namespace kestova {

class LevelRulesHost;

class BaseOverLogic : public DelayBehaviour, public GoalLogic {
public:
    // Money earned so far; only the move-limited rules fill it.
    int number_moneys = 0;

    // Attaches the rules of the level's mode to the level screen's object and runs Init on them.
    static BaseOverLogic& Attach(engine::GameObject& screen, LevelRulesHost& host, const LevelConfig& level);

    virtual void Init(LevelRulesHost& host, const LevelConfig& level) = 0;
    // The goals banner begins to close: play starts.
    virtual void Running() = 0;
    virtual void UseStep() = 0;
    virtual bool IsStepable() = 0;
    // The component is enabled exactly when not paused.
    virtual void Pause(bool pause) { SetEnabled(!pause); }
    virtual void UpdateUI() = 0;
    virtual void AppendMoneys(int moneys, engine::Vec3 position) = 0;
    virtual bool HasTarget(const std::string& name) = 0;
    virtual bool IsCollected() = 0;
    // Ends the level as lost: the player leaves, or the board has no possible move.
    virtual void GiveUp() = 0;
    virtual bool UsingShovel() = 0;

    // A piece object's name without any "(Clone)".
    static std::string StripClone(std::string name);
};

}  // namespace kestova
