/*
 * Checks which object receives a pointer event when several lie under it. The fixture stacks a
 * cover on a high canvas over a button on a low one, and the tests change that stack and count the
 * button's clicks or read the list from RaycastAll. Candidates are weighed by canvas order first,
 * then by drawing order within a canvas, and colliders seen by a camera get what the interface
 * leaves. Objects added or reordered in a test need a Step before the next tap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/PointerHandler.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2DRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using kestova::testing::UiTestScene;

// Screen 800 x 600; canvas units are pixels (no scaler). A button in the middle of a low canvas and a
// panel over it on a higher canvas.
class EventRoutingTest : public ::testing::Test {
protected:
    // The button covers 300 to 500 across and the cover 350 to 450, both centred on the screen, so
    // x = 480 is on the button alone. The closing Step lays everything out before a test body
    // runs.
    void SetUp() override {
        Canvas& low = t.AddCanvas("Low", 0);
        Canvas& high = t.AddCanvas("High", 10);
        highCanvas = &high;
        button =
            &t.AddImage(low.gameObject(), "Button", {0, 0}, {200, 100}).gameObject().AddComponent<Button>();
        button->onClick().AddListener([this] { clicks.push_back("button"); });
        cover = &t.AddImage(high.gameObject(), "Cover", {0, 0}, {100, 50}, {0, 0, 0, 0.5f});
        t.scene.Step();
    }

    UiTestScene t;
    Canvas* highCanvas = nullptr;
    Button* button = nullptr;
    Image* cover = nullptr;
    // Gets one entry per click on the button, so its size is the click count.
    std::vector<std::string> clicks;
    const Vec2 centre{400, 300};
    const Vec2 besideCover{400 + 80, 300};  // on the button, off the cover
};

// The cover has no click handler, yet the tap does not fall through to the button beneath: the
// topmost target stops it.
TEST_F(EventRoutingTest, ATargetOnAHigherCanvasTakesTheClick) {
    t.Tap(centre);
    EXPECT_TRUE(clicks.empty());
    t.Tap(besideCover);
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
    std::vector<UiRaycastResult> hits = t.events->RaycastAll(centre);
    // Both images are listed, the topmost first, although a click goes to one of them.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].graphic, cover);
}

// Each case opens one way through the cover and closes it again. The second tap must leave the
// count at 1, which proves that the cover blocks once more and the next case starts from the same
// state.
TEST_F(EventRoutingTest, ThingsThatLetTheClickThrough) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    CanvasGroup* group = &cover->gameObject().AddComponent<CanvasGroup>();
    // Off at first, so that the group plays no part in the cases that test something else.
    group->SetEnabled(false);
    auto* caster = highCanvas->gameObject().GetComponent<GraphicRaycaster>();
    const std::vector<Case> cases = {
        {"disabled ray caster", [&] { caster->SetEnabled(false); }, [&] { caster->SetEnabled(true); }},
        {"not a ray-cast target", [&] { cover->raycastTarget = false; },
         [&] { cover->raycastTarget = true; }},
        {"group that does not block", [&] { group->SetEnabled(true), group->blocksRaycasts = false; },
         [&] { group->SetEnabled(false); }},
        {"hit test that refuses", [&] { cover->hitTest = [](Vec2) { return false; }; },
         [&] { cover->hitTest = {}; }},
        {"inactive cover", [&] { cover->gameObject().SetActive(false); },
         [&] { cover->gameObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the count at zero for each case, so 1 means this case's tap.
        clicks.clear();
        c.open();
        t.Tap(centre);
        EXPECT_EQ(clicks.size(), 1u);
        c.close();
        t.Tap(centre);
        EXPECT_EQ(clicks.size(), 1u);
    }
}

TEST_F(EventRoutingTest, SortingOrderDecidesAcrossCanvasesAndDrawingOrderWithin) {
    highCanvas->sortingOrder = -5;  // now under the button's canvas
    t.scene.Step();
    t.Tap(centre);
    EXPECT_EQ(clicks.size(), 1u);

    // Within one canvas the later sibling is on top.
    Image& later = t.AddImage(button->transform().parent()->gameObject(), "Later", {0, 0}, {50, 50});
    t.scene.Step();
    EXPECT_EQ(t.events->RaycastAll(centre).front().graphic, &later);
    t.Tap(centre);
    // Still the one click from before: "Later" took this tap.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventRoutingTest, MasksClipHits) {
    GameObject& low = button->transform().parent()->gameObject();
    // Centred at 400 - 300 = 100 pixels across and 100 wide, so hits are kept from 50 to 150.
    // "Wide" itself reaches from -100 to 300.
    GameObject& window = t.AddRect(low, "Window", {-300, 0}, {100, 100});
    window.AddComponent<RectMask2D>();
    Image& wide = t.AddImage(window, "Wide", {0, 0}, {400, 50});
    t.scene.Step();
    EXPECT_EQ(t.events->RaycastAll({100, 300}).front().graphic, &wide);
    EXPECT_TRUE(t.events->RaycastAll({180, 300}).empty());  // on the image, outside the window
}

TEST_F(EventRoutingTest, PointerEventsBeyondTheInterfaceReachColliders) {
    GameObject& cameraObject = t.scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 3;  // 100 pixels per unit on a 600-pixel screen
    cameraObject.AddComponent<Physics2DRaycaster>();
    GameObject& cell = t.scene.Create("Cell");
    // Three units left of the camera at 100 pixels each is 300 pixels left of the centre, the
    // point (100, 300) tapped below.
    cell.transform().SetPosition({-3, 0, 0});
    cell.AddComponent<BoxCollider2D>();
    int cellClicks = 0;
    auto sub = cell.AddComponent<PointerHandler>().onPointerClick.Subscribe(
        [&](const PointerEventData&) { ++cellClicks; });
    t.scene.Step();

    t.Tap({100, 300});  // world (-3, 0): no interface there
    EXPECT_EQ(cellClicks, 1);

    // An interface image over the cell takes the tap.
    t.AddImage(highCanvas->gameObject(), "Over", {-300, 0}, {100, 100});
    t.scene.Step();
    t.Tap({100, 300});
    // The count stays at 1 because the image now stops the tap before the collider.
    EXPECT_EQ(cellClicks, 1);
}

TEST_F(EventRoutingTest, SwitchingTheEventSystemOffLocksAllInput) {
    t.events->gameObject().SetActive(false);
    t.Tap(besideCover);
    EXPECT_TRUE(clicks.empty());
    t.events->gameObject().SetActive(true);
    t.Tap(besideCover);
    // One click and not two: the tap made while input was off is lost, not kept for later.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventRoutingTest, PointerPositionsInRectangleCoordinates) {
    Vec2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*button->gameObject().GetComponent<RectTransform>(),
                                                   {450, 280}, local));
    EXPECT_EQ(local, (Vec2{50, 20}));  // y up from the pivot at the centre
    // The cover reaches 50 pixels either side of 400, so 440 is inside and 460 is not.
    EXPECT_TRUE(RectangleContainsScreenPoint(cover->rectTransform(), {440, 310}));
    EXPECT_FALSE(RectangleContainsScreenPoint(cover->rectTransform(), {460, 310}));
}

}  // namespace
}  // namespace engine::ui
