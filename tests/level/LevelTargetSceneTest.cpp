#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "framework/MySceneManager.h"
#include "level/LevelTargetScene.h"
#include "tests/level/LevelRoadFixture.h"
#include "ui/BoosterCounters.h"
#include "ui/UiCamera.h"

namespace kestova {
namespace {

class LevelTargetSceneTest : public testing::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        world_.world().CreateObject("UI").AddComponent<engine::ui::UiSystem>().SetScreenSize({1280, 720});
        UiCamera::Ensure(world_.world());
    }
};

// What the goals-reached banner shows in one frame.
struct BannerFrame {
    int goals = 0;
    float farthest = 0;  // of a goal from the row's centre
    bool sparkling = false;
    bool money = false;
};

// Sparkles count only where the camera that draws the banner sees them: another camera would draw them
// under it.
BannerFrame Look(const engine::Transform& row) {
    BannerFrame f;
    auto* canvas = row.gameObject().GetComponentInParent<engine::ui::Canvas>();
    const engine::Camera* camera = canvas ? canvas->rootCanvas()->drawingCamera() : nullptr;
    for (const engine::Transform* child : row.children()) {
        const engine::GameObject& go = child->gameObject();
        if (!go.IsAlive() || !go.activeInHierarchy()) continue;
        if (go.GetComponent<MissionTargetUI>()) {
            ++f.goals;
            const engine::Vec3 at = child->localPosition();
            f.farthest = std::max(f.farthest, std::hypot(at.x, at.y));
        }
        for (const auto* fx : go.GetComponentsInChildren<engine::ParticleSystem>())
            if (fx->IsAlive() && camera && (camera->cullingMask >> fx->gameObject().layer() & 1u))
                f.sparkling = true;
        // The money pops in from nothing.
        if (go.name().rfind("booster_mission_target", 0) == 0) f.money = true;
    }
    return f;
}

// The goals gather at the row's centre before they merge, and from the slide-in to the slide-out the
// banner always shows goals, their merge or the money they turned into.
TEST_F(LevelTargetSceneTest, TheReachedGoalsGatherAtTheCentreAndTheBannerNeverShowsEmpty) {
    int closed = 0;
    LevelTargetScene* banner = LevelTargetScene::OpenGoalsReached(
        "Normal", {{"Apple", 3}, {"Cake", 2}, {"Jelly", 4}, {"Box", 1}}, [&closed] { ++closed; });
    ASSERT_TRUE(banner);
    engine::Transform* row = banner->transform().Find("Canvas/CommonPopup/bg/targets");
    ASSERT_TRUE(row);
    world_.RunSeconds(0.9);
    BannerFrame first = Look(*row);
    EXPECT_EQ(first.goals, 4);
    EXPECT_GT(first.farthest, 100) << "the goals stand side by side";
    float lastFarthest = first.farthest;
    bool merged = false, paid = false;
    for (int frame = 0; frame < 60 * 5 && !closed && MySceneManager::GetBack().GetTopScene() == banner;
         ++frame) {
        world_.Step();
        const BannerFrame now = Look(*row);
        SCOPED_TRACE(frame);
        if (now.money) paid = true;
        if (now.goals)
            lastFarthest = now.farthest;
        else
            merged = true;
        EXPECT_TRUE(now.goals || now.sparkling || now.money) << "the banner shows nothing";
        if (paid) break;
    }
    EXPECT_TRUE(merged);
    EXPECT_TRUE(paid) << "no money widget";
    EXPECT_LT(lastFarthest, 20) << "the goals did not reach the row's centre before they merged";
    world_.RunSeconds(2.5);
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace kestova
