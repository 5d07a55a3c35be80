/*
 * Checks that a room icon overlapping a safe-area bar is moved vertically until it just clears the
 * bar, and that a free icon stays where it is. The fixture builds a room screen with a canvas and
 * a SafeArea node; a test adds bars under that node, and FittedAt then places an icon and reads
 * back its final position.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/RoomScene.h"
#include "tests/meta/MetaFixture.h"
#include "ui/UICanvas.h"

namespace kestova {
namespace {

// An icon of one world unit across beside safe-area bars of the room screen's canvas, in world units.
class ContextMenuAnchorTest : public testing::MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        engine::GameObject& root = world_->world().CreateObject("RoomScene");
        scene = &root.AddComponent<RoomScene>();
        engine::GameObject& canvas = world_->world().CreateObject("FrontCanvas", &root.transform());
        scene->UICanvas = engine::Handle<SceneCanvas>(canvas.AddComponent<SceneCanvas>());
        safeArea = &world_->world().CreateObject("SafeArea", &canvas.transform());
        // The canvas handle is set and the SafeArea node exists before the scene starts.
        scene->OnStart();
    }
    // A bar from (x0, y0) to (x1, y1).
    void Bar(const std::string& name, float x0, float y0, float x1, float y1) {
        engine::GameObject& go = world_->world().CreateObject(name, &safeArea->transform());
        auto& rect = go.AddComponent<engine::ui::RectTransform>();
        rect.SetSizeDelta({x1 - x0, y1 - y0});
        // The position is the middle of the bar: the top bar, from y 4 to 5, sits at 4.5.
        go.transform().SetPosition({(x0 + x1) / 2, (y0 + y1) / 2, 0});
    }
    engine::Vec3 FittedAt(engine::Vec3 at) {
        engine::GameObject& placement = world_->world().CreateObject("1");
        engine::GameObject& icon = world_->world().CreateObject("icon", &placement.transform());
        // The icon gets its position before the anchor component is added, so the anchor starts
        // from the overlapping place.
        icon.transform().SetPosition(at);
        icon.AddComponent<ContextMenuAnchor>();
        world_->RunFrames(2);
        return icon.transform().position();
    }
    RoomScene* scene = nullptr;
    engine::GameObject* safeArea = nullptr;
};

TEST_F(ContextMenuAnchorTest, AnIconUnderASafeAreaBarMovesClearOfIt) {
    Bar("Top", -10, 4, 10, 5);
    Bar("LeftBottom", -10, -5, -6, -3);
    struct Case {
        const char* name;
        engine::Vec3 at, fitted;
    };
    // The icon reaches half a unit each way. At y 3.8 its top is at 4.3, inside the bar that
    // begins at 4, so it drops to 3.5. At -3.2 its bottom is at -3.7, below the bar's upper edge
    // at -3, so it rises to -2.5.
    const Case cases[] = {
        {"clear of the bars", {0, 0, 0}, {0, 0, 0}},
        {"under the top bar: down", {0, 3.8f, 0}, {0, 3.5f, 0}},
        {"on the bottom-left bar: up", {-7, -3.2f, 0}, {-7, -2.5f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Vec3 p = FittedAt(c.at);
        EXPECT_NEAR(p.x, c.fitted.x, 1e-4);
        EXPECT_NEAR(p.y, c.fitted.y, 1e-4);
    }
}

}  // namespace
}  // namespace kestova
