// The hands of the automatic level player: added to a level screen, it makes every move with the
// board's hint, gives up when the rules allow no more moves and stops a run the board holds for ever.
#pragma once

#include <functional>
#include <string>

#include "board/boosters/AutoMoves.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "level/PlayData.h"

namespace kestova {

class BoardHint;
class BoardSprite;
class PlayScene;

class AIPlayer : public engine::Component {
public:
    static constexpr float kWaitSeconds = 1.0f;
    // Game seconds the board may stay unsettled, or go without a taken move, while the run is played.
    static constexpr float kWatchdogSeconds = 20;
    // Game seconds a whole run may last, its opening and ending included.
    static constexpr float kRunSeconds = 1800;

    engine::Handle<BoardSprite> m_BoardSprite;
    // Ends the run as lost when the watchdog stops it; the run's own result callback does the rest.
    std::function<void(const PlayData&)> watchdogEnd;

    engine::Routine UpdateStepLogic(engine::Handle<BoardSprite> board, engine::Handle<BoardHint> hint);
    engine::Routine CloseScene();

    bool tripped() const { return tripped_; }
    int loopsStarted() const { return loopsStarted_; }
    int movesRefused() const { return movesRefused_; }

protected:
    void Start() override;
    void Update() override;

private:
    PlayScene* Screen() const;
    void UpdateLogic();
    // The loops have nothing more to do: the level is won, its goals are in, or it was given up.
    bool Done() const;
    void Trip(const std::string& why);

    AutoMoves moves_;
    BoardWatchdog watchdog_{int(kWatchdogSeconds * 60)};
    int frames_ = 0;
    int loopsStarted_ = 0;
    int movesRefused_ = 0;
    bool gaveUp_ = false;
    bool tripped_ = false;
};

}  // namespace kestova
