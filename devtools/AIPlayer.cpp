/*
 * Plays a level by itself. The board's events lead, after a one-second wait, to a coroutine that
 * picks a move, plays it and compares the host's step count to see whether the board took it.
 * Beside that loop a per-frame check counts frames and feeds the watchdog, and ends a stuck run as
 * lost through watchdogEnd. Both sides consult Done, which reads the shared flags tripped_ and
 * gaveUp_, so a run that is over gets no more moves.
 */
#include "devtools/AIPlayer.h"

#include <string>

#include "board/boosters/BaseOverLogic.h"
#include "board/boosters/StepOverLogic.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"
#include "framework/MySceneManager.h"
#include "level/OutOfMovesScene.h"
#include "level/PlayHost.h"
#include "level/PlayScene.h"

namespace kestova {

PlayScene* AIPlayer::Screen() const { return gameObject().GetComponent<PlayScene>(); }

void AIPlayer::Start() {
    BoardSprite* board = nullptr;
    if (PlayScene* screen = Screen()) board = screen->Board();
    if (!board) board = gameObject().GetComponentInChildren<BoardSprite>(true);
    if (!board) {
        engine::LogError("The automatic player finds no board on the level screen");
        return;
    }
    // Set before the subscriptions, because the delayed callback in UpdateLogic reads this handle
    // and returns early while it is empty.
    m_BoardSprite = board;
    board->OnVisableChanged.Subscribe(*this, [this] { UpdateLogic(); });
    board->OnHintInitialized.Subscribe(*this, [this] { UpdateLogic(); });
}

void AIPlayer::UpdateLogic() {
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) return;
    // The callback runs a second later, when the player may be gone, so it holds a handle and not
    // `this`.
    engine::Handle<AIPlayer> self(*this);
    tweens->CreateSequence().AppendInterval(kWaitSeconds).AppendCallback([self] {
        AIPlayer* player = self.get();
        BoardSprite* board = player ? player->m_BoardSprite.get() : nullptr;
        if (!board) return;
        if (auto* hint = board->gameObject().GetComponent<BoardHint>()) {
            // A count above zero tells Update that the opening is over and the watchdog takes
            // charge.
            ++player->loopsStarted_;
            player->StartRoutine(player->UpdateStepLogic(engine::Handle<BoardSprite>(*board),
                                                         engine::Handle<BoardHint>(*hint)));
        }
    });
}

// A missing screen or missing rules also count as done. UpdateStepLogic relies on this: after a
// false result it dereferences both without another test.
bool AIPlayer::Done() const {
    PlayScene* screen = Screen();
    BaseOverLogic* rules = screen ? screen->OverLogic() : nullptr;
    return tripped_ || gaveUp_ || !screen || !rules || screen->IsGameCompleted() || rules->IsCollected();
}

engine::Routine AIPlayer::UpdateStepLogic(engine::Handle<BoardSprite> board, engine::Handle<BoardHint> hint) {
    const engine::WaitForSeconds wait{kWaitSeconds};
    for (;;) {
        if (Done() || !board || !hint) co_return;
        BoardSprite& b = *board;
        if (!b.isVisableMoving && IsBoardSettled(b) && !b.isShuffling) {
            PlayScene& screen = *Screen();
            BaseOverLogic& rules = *screen.OverLogic();
            if (!rules.IsStepable()) {
                StartRoutine(CloseScene());
                // Set before GiveUp, so that Done already holds if the rules react at once.
                gaveUp_ = true;
                rules.GiveUp();
                co_return;
            }
            std::optional<HintResult> move = moves_.Choose(b);
            if (move) {
                // The step count is the test of a move: 7 before and 7 after means the board
                // refused it, 8 means it was taken.
                const int before = screen.Host()->StepsUsed();
                AutoMoves::Play(b, *move);
                if (screen.Host()->StepsUsed() != before) {
                    moves_.Taken();
                    watchdog_.MoveTaken();
                } else {
                    // The board turned the best move down: the next one is tried at once.
                    ++movesRefused_;
                    moves_.Refused(*move);
                    // Skips the wait. The retries end when a move is taken or Choose returns none,
                    // and both cases fall through to the wait below.
                    continue;
                }
            }
        }
        co_await wait;
    }
}

engine::Routine AIPlayer::CloseScene() {
    const engine::WaitForSeconds wait{kWaitSeconds};
    for (;;) {
        for (OutOfMovesScene* offer : world().FindAll<OutOfMovesScene>(true)) {
            // A Close that returns false is tried again after the next wait.
            if (offer->IsAlive() && MySceneManager::GetDefault().Close(offer)) co_return;
        }
        co_await wait;
    }
}

void AIPlayer::Update() {
    if (tripped_ || !m_BoardSprite) return;
    PlayScene* screen = Screen();
    if (!screen || screen->Host()->Completed()) return;
    ++frames_;
    // Tested before Done, so the limit of 1800 * 60 = 108000 frames also covers a run that was
    // given up but never completes.
    if (frames_ >= int(kRunSeconds * 60))
        return Trip("the run outlasted " + std::to_string(int(kRunSeconds)) + " game seconds");
    if (loopsStarted_ == 0) {
        // The opening pans over every page (1.5 s each) before the first loop starts.
        const int opening = watchdog_.limit() + int(m_BoardSprite->Level().centers.size()) * 90;
        if (frames_ >= opening) Trip("the level never opened for play");
        return;
    }
    if (Done()) return;
    watchdog_.Frame(IsBoardSettled(*m_BoardSprite));
    if (watchdog_.Tripped())
        Trip("the board stayed unsettled or took no move for " + std::to_string(int(kWatchdogSeconds)) +
             " game seconds");
}

// The flag comes first and the routines stop before the result is built, so no move can follow.
// Rules other than StepOverLogic leave remain_step at its default.
void AIPlayer::Trip(const std::string& why) {
    tripped_ = true;
    StopAllRoutines();
    engine::LogError("Automatic player: " + why + "; the run counts as lost");
    PlayData data;
    data.isPlaying = true;
    if (PlayScene* screen = Screen()) {
        if (auto* steps = dynamic_cast<StepOverLogic*>(screen->OverLogic())) data.remain_step = steps->step_number;
        data.use_step = screen->Host()->StepsUsed();
    }
    if (watchdogEnd) watchdogEnd(data);
}

}  // namespace kestova
