/*
 * Tests two full-screen tutorial overlays that decide which taps reach what lies beneath them. One
 * darkens the screen around a circle that shrinks onto a target button, the other lets taps
 * through only over listed board objects. Each fixture builds a small scene, and the tests put
 * screen points to CatchesTap, where true means the overlay keeps the tap. Covers looks at the
 * overlay's triangles instead, so the drawn hole and the tap area are checked separately. Canvas
 * points count from the centre with y upwards, screen points from the top left with y downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/SpotlightMesh.h"
#include "level/UIGridTutorial.h"
#include "level/UITutorial.h"
#include "tests/engine/ui/UiTestScene.h"

namespace kestova {
namespace {

using testing::UiTestScene;

// Whether any triangle of the mesh covers the local point.
bool Covers(const engine::ui::UiMesh& mesh, engine::Vec2 p) {
    auto side = [](engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    // Adding 2 to the index rather than subtracting it from the unsigned size keeps an empty list
    // from wrapping round; an empty mesh covers nothing.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        engine::Vec2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                     c = mesh.vertices[mesh.indices[i + 2]].position;
        float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        // Mixed signs put p outside. Agreeing signs of either kind put it inside, so the
        // triangle's winding does not matter, and a point on an edge counts as covered.
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

// An 800 x 600 overlay canvas with a 120 x 80 button centred at canvas point (100, 50), that is screen pixel
// (500, 250), under a full-screen spotlight.
class SpotlightFixture : public ::testing::Test {
protected:
    SpotlightFixture() {
        engine::ui::Canvas& canvas = ui.AddCanvas("Canvas", 0);
        canvasObject = &canvas.gameObject();
        target = &ui.AddImage(*canvasObject, "button", {100, 50}, {120, 80}).gameObject();
        target->AddComponent<engine::ui::Button>().onClick().AddListener([this] { ++clicks; });
        ui.scene.Step();
    }

    // Anchors from 0 to 1 with no extra size stretch the overlay over the canvas. The scale
    // multiplies half the target's diagonal, hypot(60, 40) = 72.1, to give the circle's final
    // radius.
    UITutorial& AddSpotlight(float scale) {
        engine::GameObject& go =
            ui.AddRect(*canvasObject, "ui_tutorial", {0, 0}, {0, 0}, {0, 0}, {1, 1});
        go.AddComponent<engine::ui::Image>().SetColor({0, 0, 0, 0.78f});
        auto& spot = go.AddComponent<UITutorial>();
        spot.SetTarget(target->GetComponent<engine::ui::RectTransform>(), scale);
        // A still first frame shows the circle as it starts.
        ui.scene.Step(0);
        return spot;
    }

    UiTestScene ui;
    engine::GameObject* canvasObject = nullptr;
    engine::GameObject* target = nullptr;
    int clicks = 0;
};

TEST_F(SpotlightFixture, TapsPassOnlyInsideTheTargetsRectangleWhileItIsShown) {
    UITutorial& spot = AddSpotlight(0.5f);
    ui.scene.RunSeconds(2);
    struct Case {
        const char* what;
        engine::Vec2 at;
        bool caught;
    };
    // At scale 0.5 the circle's radius is 36: the rectangle's corners lie outside it.
    const std::vector<Case> cases = {
        {"centre of the target", {500, 250}, false},
        {"inside the rectangle, outside the circle", {445, 215}, false},
        {"just outside the rectangle", {561, 250}, true},
        {"far corner of the screen", {5, 595}, true},
    };
    // The target covers x 440 to 560 and y 210 to 290. (445, 215) is inside it but about 65 pixels
    // from the centre, beyond the circle; (561, 250) misses the right edge by one pixel.
    for (const Case& c : cases) EXPECT_EQ(spot.CatchesTap(c.at), c.caught) << c.what;

    // Through the event system: a caught tap never reaches the button.
    ui.Tap({445, 215});
    EXPECT_EQ(clicks, 1);
    ui.Tap({561, 250});
    EXPECT_EQ(clicks, 1);
}

TEST_F(SpotlightFixture, ACircleLargerThanTheTargetStillCatchesTapsOutsideIt) {
    UITutorial& spot = AddSpotlight(1.5f);
    ui.scene.RunSeconds(2);
    // Radius about 108: this point is lit but outside the rectangle's 40-unit half height.
    EXPECT_TRUE(spot.CatchesTap({500, 250 - 70}));
    // Screen y 180 is canvas y 120. The point is lit although a tap there is caught.
    EXPECT_FALSE(Covers(spot.gameObject().GetComponent<engine::ui::Image>()->mesh(), {100, 50 + 70}));
}

TEST_F(SpotlightFixture, AHiddenOrDestroyedTargetLetsEveryTapThrough) {
    UITutorial& spot = AddSpotlight(1);
    // No step runs between the switch and the question, so CatchesTap must read the target's state
    // at that moment, not a value kept from the last frame.
    target->SetActive(false);
    EXPECT_FALSE(spot.CatchesTap({5, 5}));
    target->SetActive(true);
    EXPECT_TRUE(spot.CatchesTap({5, 5}));
    ui.scene.world().Destroy(*target);
    // Gives the world a frame to carry out the destruction; target must not be used after this.
    ui.scene.Step();
    EXPECT_FALSE(spot.CatchesTap({5, 5}));
    EXPECT_FALSE(spot.CatchesTap({500, 250}));
}

TEST_F(SpotlightFixture, TheCircleShrinksFromTheFarthestCornerToHalfTheDiagonal) {
    UITutorial& spot = AddSpotlight(0.9f);
    // Held by reference, so the checks after the loop see the mesh of the last frame.
    const auto& mesh = spot.gameObject().GetComponent<engine::ui::Image>()->mesh();
    // The farthest canvas corner from (100, 50) is (-400, -300).
    EXPECT_NEAR(spot.current(), std::hypot(500.0f, 350.0f), 1.0f);
    EXPECT_FLOAT_EQ(spot.material()->GetFloat("_Silder"), spot.current());
    auto centre = spot.material()->GetVector("_Center");
    EXPECT_FLOAT_EQ(centre[0], 100);
    EXPECT_FLOAT_EQ(centre[1], 50);
    // This point is hypot(450, 300) = 541 from the centre, within the opening radius of 610, so it
    // starts lit and must end dark.
    EXPECT_FALSE(Covers(mesh, {-350, -250}));

    float last = spot.current();
    for (int frame = 0; frame < 120; ++frame) {
        ui.scene.Step();
        EXPECT_LE(spot.current(), last);
        last = spot.current();
    }
    // Measured from the centre despite its name: 72.1 x 0.9 = 64.9. The margins of 3 below allow
    // for a rim of straight triangle edges and for the last half unit of the shrink.
    const float diameter = std::hypot(60.0f, 40.0f) * 0.9f;
    EXPECT_NEAR(spot.diameter(), diameter, 0.01f);
    EXPECT_NEAR(spot.current(), diameter, 0.5f);
    EXPECT_FALSE(Covers(mesh, {100, 50}));
    EXPECT_FALSE(Covers(mesh, {100 + diameter - 3, 50}));
    EXPECT_TRUE(Covers(mesh, {100 + diameter + 3, 50}));
    EXPECT_TRUE(Covers(mesh, {-350, -250}));
}

// Three board cells of 1.1 units under a camera showing 4 x 3 units on 800 x 600 pixels, with a full-screen
// filter over them.
class GridFilterFixture : public ::testing::Test {
protected:
    GridFilterFixture() {
        engine::GameObject& cameraObject = ui.scene.Create("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<engine::Camera>();
        // Half the visible height, so a unit is 200 pixels and the cells' centres land at screen x
        // 180, 400 and 620.
        camera->orthographicSize = 1.5f;
        for (int col = 0; col < 3; ++col) {
            engine::GameObject& cell = ui.scene.Create("cell " + std::to_string(col));
            cell.transform().SetPosition({(col - 1) * 1.1f, 0, 0});
            cell.AddComponent<engine::BoxCollider2D>().size = {1.1f, 1.1f};
            cells.push_back(&cell);
        }
        engine::ui::Canvas& canvas = ui.AddCanvas("Canvas", 10);
        // Deliberately small and off centre, so that the test can tell that the filter stretched
        // itself.
        engine::GameObject& overlay = ui.AddRect(canvas.gameObject(), "Tutorial", {30, 30}, {10, 10});
        overlay.AddComponent<engine::ui::Image>().SetColor({0, 0, 0, 0});
        filter = &overlay.AddComponent<UIGridTutorial>();
        ui.scene.Step();
    }

    engine::Vec2 ScreenOf(int col) const {
        engine::Vec3 s = camera->WorldToScreenPoint(cells[col]->transform().position());
        return {s.x, s.y};
    }

    UiTestScene ui;
    engine::Camera* camera = nullptr;
    std::vector<engine::GameObject*> cells;
    UIGridTutorial* filter = nullptr;
};

TEST_F(GridFilterFixture, TapsPassOnlyOnListedBoardObjects) {
    // The filter spans its parent whatever its template said.
    const auto& data = filter->gameObject().GetComponent<engine::ui::RectTransform>()->data();
    EXPECT_EQ(data.anchorMin, (engine::Vec2{0, 0}));
    EXPECT_EQ(data.anchorMax, (engine::Vec2{1, 1}));

    EXPECT_TRUE(filter->CatchesTap(ScreenOf(0))) << "no list catches every tap";
    // The list is optional: without one every tap is caught, so it has to be created before the
    // first entry goes in.
    filter->transforms.emplace();
    filter->transforms->push_back(engine::Handle<engine::GameObject>(cells[0]));
    cells[2]->GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    struct Case {
        const char* what;
        engine::Vec2 at;
        bool caught;
    };
    const std::vector<Case> cases = {
        {"listed cell", ScreenOf(0), false},
        {"unlisted cell", ScreenOf(1), true},
        {"cell without a live collider", ScreenOf(2), true},
        {"nothing", {400, 20}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(filter->CatchesTap(c.at), c.caught) << c.what;
    // The image asks the filter.
    EXPECT_FALSE(filter->gameObject().GetComponent<engine::ui::Image>()->IsRaycastLocationValid(ScreenOf(0)));
    // Valid means that the image takes the tap, so the answer has the same sense as CatchesTap.
    EXPECT_TRUE(filter->gameObject().GetComponent<engine::ui::Image>()->IsRaycastLocationValid(ScreenOf(1)));
}

}  // namespace
}  // namespace kestova
