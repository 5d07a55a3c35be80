/*
 * Answers hits on the machine with a sound, an animation and, when the goal accepts one, a hot dog
 * flying to it. Matched hands over to EdgeMatched, which starts two routines that run
 * independently: one plays the hit animations and goes back to the idle loop, the other waits its
 * turn and sends the hot dog. They share no state, but logic_number ties hits to flights, going up
 * when a hot dog is accepted and down when it arrives.
 */
#include "board/model/HotDogMachine.h"

#include "board/model/BaseGrid.h"
#include "board/model/ElementActions.h"
#include "board/model/PieceBoard.h"
#include "board/model/PieceTween.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ArmatureAnimation.h"
#include "framework/PrefabSource.h"

namespace kestova {

void HotDogMachine::Initialized(int row, int col, int width, int height) {
    Rect = {row, col, width, height};
    dragonSpriteUI = gameObject().GetComponentInChildren<engine::ArmatureAnimation>(true);
    // Must come before the idle animation starts, because type is the prefix of its name.
    if (height < width) type = "hengxiang";
    if (auto* player = dragonSpriteUI.get()) player->Play(type + "_daiji", -1);
}

bool HotDogMachine::Matched(const std::string& step_identifier, const std::string& style) {
    (void)style;
    EdgeMatched(step_identifier, false);
    return true;
}

void HotDogMachine::EdgeMatched(const std::string& step_identifier, bool isBomb) {
    // Blast edges hit it too; one pass counts once however many of its cells it reaches.
    (void)isBomb;
    if (!FirstHitOf(step_identifier)) return;
    PieceBoard* board = ElementActions::BoardOf(*this);
    if (board) board->PlaySound("hotdog.wav");
    StartRoutine(PlayHitAnimations());
    if (BaseGrid* cell = _Grid.get()) {
        if (BoardServices* services = cell->BoardSprite.get()) services->GridElementMatched(*cell);
    }
    GoalLogic* goals = board ? board->OverLogic() : nullptr;
    engine::Vec3 goal{};
    // A hit the goal does not accept has still played its sound and animation and been reported to
    // the board.
    if (!goals || !goals->LogicCollect("HotDog", goal)) return;
    // The count is read before it goes up: with none in flight the hot dog leaves at once, with
    // two it waits 0.24 s.
    StartRoutine(SendHotDog(float(logic_number) * 0.12f, goal));
    ++logic_number;
    ElementActions::AppendScore(*this, 1);
}

engine::Routine HotDogMachine::PlayHitAnimations() {
    // Each hit runs its own chain; an earlier chain's later steps still play when their time comes.
    engine::Handle<engine::ArmatureAnimation> player = dragonSpriteUI;
    if (!player) co_return;
    const std::string prefix = type;
    player->Play(prefix + "_xiaoshi", 1);
    co_await engine::WaitForSeconds{player->TotalTime(prefix + "_xiaoshi", 1)};
    // The player can vanish during a wait, so its handle is tested again after each one.
    if (!player) co_return;
    player->Play(prefix + "_chuxian", 1);
    co_await engine::WaitForSeconds{player->TotalTime(prefix + "_chuxian", 1)};
    if (!player) co_return;
    player->Play(prefix + "_daiji", -1);
}

engine::Routine HotDogMachine::SendHotDog(float delay, engine::Vec3 goal) {
    if (delay > 0) co_await engine::WaitForSeconds{delay};
    engine::GameObject* hotDog = PrefabSource::Create("HotDog.prefab", nullptr);
    engine::Handle<HotDogMachine> self(this);
    engine::Handle<BoardServices> board(ElementActions::BoardOf(*this));
    auto arrived = [self, board] {
        if (self) --self->logic_number;
        if (BoardServices* b = board.get()) {
            if (GoalLogic* goals = b->OverLogic()) goals->UICollect("HotDog");
        }
    };
    if (!hotDog) {
        // The goal has already accepted this hot dog, so its arrival is reported even when there
        // is nothing to fly.
        arrived();
        co_return;
    }
    hotDog->transform().SetPosition(transform().position());
    PieceMotion::FlyTo(*hotDog, goal, [hotDog, arrived] {
        arrived();
        hotDog->world().Destroy(*hotDog);
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(HotDogMachine);

}  // namespace kestova
