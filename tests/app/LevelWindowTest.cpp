/*
 * Starts the game straight on a level, presses play and drags one cell onto another with raw
 * pointer events, then checks that the board counted exactly one move. The cells come from the
 * board's own hints, and the main camera turns their world positions into screen points for the
 * input system.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameWindow.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "level/PlayScene.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::app {
namespace {

// A person's drag on the board reaches it through the interface's input once the banner has gone.
TEST(LevelWindowTest, ADragOnTheBoardMakesAMoveUnderTheLevelScreensInterface) {
    SingletonRegistry::ResetAll();
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    {
        testing::HeadlessWorld hw(5);
        engine::InputSystem input(hw.world());
        engine::RenderSystem render(hw.world(), std::make_unique<engine::NullBackend>(kGameWindow));
        engine::TweenRunner tweens(hw.world());
        AppOptions options;
        // A level without a tutorial, so every cell takes the drag.
        options.level = 10;
        GameRoot root(hw.world(), render, options);
        ASSERT_EQ(root.status(), 0);
        hw.world().RaiseStart();
        hw.RunSeconds(0.5);
        for (auto* b : hw.world().FindAll<engine::ui::Button>())
            if (b->gameObject().name() == "play_btn") b->Click();
        // Leaves time for the level screen to open and its banner to go before the board is
        // touched.
        hw.RunSeconds(6);
        auto* screen = dynamic_cast<PlayScene*>(MySceneManager::GetBack().GetTopScene());
        ASSERT_TRUE(screen);
        BoardSprite* board = screen->Board();
        ASSERT_TRUE(board);
        int swaps = 0;
        auto counted = board->OnStepStart.Subscribe([&swaps] { ++swaps; });
        // A hinted pair is used because an arbitrary swap might not count as a move. Both cells
        // must be present, since one is the start of the drag and the other its end.
        auto moves = BoardHint::FindHints(*board);
        ASSERT_FALSE(moves.empty());
        const auto& move = moves.front();
        ASSERT_TRUE(move.MainGrid && move.ToGrid);
        const engine::Camera* camera = engine::Camera::main(hw.world());
        const engine::Vec3 from = camera->WorldToScreenPoint(move.MainGrid->transform().position());
        const engine::Vec3 to = camera->WorldToScreenPoint(move.ToGrid->transform().position());
        // A step between the events makes press, move and release arrive in separate frames; the
        // release is handled in the run that follows.
        input.Enqueue({engine::RawInput::Kind::PointerDown, 0, {from.x, from.y}, 0});
        hw.Step();
        input.Enqueue({engine::RawInput::Kind::PointerMove, 0, {to.x, to.y}, 0});
        hw.Step();
        input.Enqueue({engine::RawInput::Kind::PointerUp, 0, {to.x, to.y}, 0});
        hw.RunSeconds(1);
        // Zero would mean the drag never reached the board, two that one drag counted twice.
        EXPECT_EQ(swaps, 1);
        EXPECT_TRUE(board->IsPlaying());
    }
    SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace kestova::app
