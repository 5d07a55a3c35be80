// The end-of-level bonus of a move-limited level: moves left become special pieces that fire and pay.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/DelayBehaviour.h"

namespace engine {
class GameObject;
}

namespace kestova {

class BaseGrid;
class BoardSprite;
class LevelRulesHost;
class StepOverLogic;

// Lives on the rules' object from the win on; ends the level through the host's completed operation,
// exactly once, by the skip or by the completion routine, whichever comes first.
class StepOverBonus : public DelayBehaviour {
public:
    static constexpr float kFlightSeconds = 1.3f;
    static constexpr float kRocketGap = 0.3f;
    static constexpr float kFireGap = 0.4f;
    static constexpr float kSkipAfter = 2.0f;
    // The pieces a rocket may turn a cell into, drawn uniformly by index.
    static constexpr const char* kConversions[4] = {"Elements/Bomb.prefab", "Elements/VerticalBomb.prefab",
                                                    "Elements/HorizontalBomb.prefab",
                                                    "Elements/FlyBomb.prefab"};

    // Runs the win sequence for the rules, whose goals are all collected; the board comes from the host.
    static StepOverBonus& Start(StepOverLogic& rules);

    // The first tap on the tap catcher: takes a random reward for what is left and ends the level.
    void Skip();
    bool IsFinished() const { return finished_; }
    // Rockets launched and not yet landed.
    int RocketsInFlight() const { return inFlight_; }

    // The routines, started one after another.
    engine::Routine UpdateRemainStep();
    engine::Routine UpdateLastBomb();
    engine::Routine UpdateCompleted();

private:
    void WinSequence();
    void BannerClosed();
    engine::Routine OfferSkip();
    void Launch(BaseGrid& cell, engine::Vec3 from);
    void Convert(BaseGrid& cell);
    void Finish();
    void ReleaseInput();
    // Cells of the current page holding a piece the player could move that is special, in page order.
    std::vector<engine::Handle<BaseGrid>> MovableSpecials() const;
    bool IsMovableSpecial(const BaseGrid& cell) const;

    engine::Handle<StepOverLogic> rules_;
    LevelRulesHost* host_ = nullptr;
    engine::Handle<BoardSprite> board_;
    std::vector<engine::Handle<engine::GameObject>> rockets_;
    int inFlight_ = 0;
    std::string inputKey_;
    bool finished_ = false;
};

}  // namespace kestova
