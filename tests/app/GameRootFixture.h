// Fixture of the tests that run the whole game through its composition root on the fixed-step clock, with
// an in-memory store and fresh singletons, drawn by a back-end of the test's choice.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "app/GameWindow.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenRunner.h"
#include "framework/KeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "meta/RoomScene.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::app {

class GameRootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonRegistry::ResetAll();
        RoomScene::ResetForTests();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    }
    void TearDown() override {
        root.reset();
        tweens.reset();
        render.reset();
        input.reset();
        hw.reset();
        RoomScene::ResetForTests();
        SingletonRegistry::ResetAll();
    }

    // Starts the game and runs its first second; without a back-end nothing is drawn.
    void Boot(const AppOptions& options, std::unique_ptr<engine::RenderBackend> backend = nullptr,
              uint64_t seed = 3) {
        hw = std::make_unique<testing::HeadlessWorld>(seed);
        input = std::make_unique<engine::InputSystem>(hw->world());
        if (!backend) backend = std::make_unique<engine::NullBackend>(kGameWindow);
        render = std::make_unique<engine::RenderSystem>(hw->world(), std::move(backend));
        tweens = std::make_unique<engine::TweenRunner>(hw->world());
        root = std::make_unique<GameRoot>(hw->world(), *render, options);
        ASSERT_EQ(root->status(), 0);
        hw->world().RaiseStart();
        hw->RunSeconds(1);
    }

    std::unique_ptr<testing::HeadlessWorld> hw;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::TweenRunner> tweens;
    std::unique_ptr<GameRoot> root;
};

}  // namespace kestova::app
