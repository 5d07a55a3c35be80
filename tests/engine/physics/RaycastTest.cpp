/*
 * Checks that a screen point finds the right 2D collider through a camera, and that pointer events
 * reach handlers on the objects found. World points are turned into screen points by the camera
 * and cast back as rays, so the tests can speak in board units. The last test adds the input
 * system on top and follows a whole press from cell to cell.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::testing {
namespace {

// Cells of 1.1 units on a 3 x 2 board, picked through a camera showing 4 x 4 units on 400 x 400 pixels.
class BoardFixture : public ::testing::Test {
protected:
    BoardFixture()
        : render(scene.world(), std::make_unique<engine::NullBackend>(engine::PixelSize{400, 400})) {
        engine::GameObject& cameraObject = scene.Create("Main Camera");
        cameraObject.SetTag("MainCamera");
        // The middle of the board: columns lie at 0, 1.1 and 2.2 and rows at 0 and -1.1. With a
        // half height of 2, the 400 pixels show 4 units, so one unit is 100 pixels.
        cameraObject.transform().SetPosition({1.1f, -0.55f, -10});
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->orthographicSize = 2;
        engine::GameObject& board = scene.Create("board");
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                engine::GameObject& cell =
                    scene.Create("(" + std::to_string(row) + "," + std::to_string(col) + ")", board);
                cell.transform().SetLocalPosition({col * 1.1f, -row * 1.1f, 0});
                cell.AddComponent<engine::BoxCollider2D>().size = {1.1f, 1.1f};
                // Filled row by row, so the index is row * 3 + col and cells[1] is the cell named
                // (0,1).
                cells.push_back(&cell);
            }
        }
    }

    // Screen point of a world position.
    engine::Vec2 Screen(float x, float y) const {
        // Uses z = 0, the plane the cells lie in.
        const engine::Vec3 s = camera->WorldToScreenPoint({x, y, 0});
        return {s.x, s.y};
    }

    std::string Pick(engine::Vec2 screen) const {
        const auto hit = engine::Physics2D::RaycastFromCamera(*camera, screen);
        return hit ? hit.collider->gameObject().name() : "nothing";
    }

    // Must stay declared before render, which is built from this scene's world.
    HeadlessWorld scene;
    engine::RenderSystem render;
    engine::Camera* camera = nullptr;
    std::vector<engine::GameObject*> cells;
};

TEST_F(BoardFixture, PicksTheCellUnderAScreenPoint) {
    struct Case {
        float x, y;
        const char* expected;
    };
    // Each cell reaches 0.55 from its centre, so column 1 ends at x = 1.65: 1.6 is still in it and
    // 1.7 is in column 2. The board ends at -0.55 on the left and 2.75 on the right, so -0.6 and
    // 3.4 miss.
    for (const Case& c :
         {Case{0, 0, "(0,0)"}, Case{2.2f, -1.1f, "(1,2)"}, Case{1.6f, 0.5f, "(0,1)"},
          Case{1.7f, -0.6f, "(1,2)"}, Case{-0.6f, 0, "nothing"}, Case{3.4f, -1.1f, "nothing"}}) {
        EXPECT_EQ(Pick(Screen(c.x, c.y)), c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(BoardFixture, DisabledInactiveAndCulledCollidersAreNotHit) {
    const engine::Vec2 p = Screen(1.1f, 0);
    // Each switch is turned back before the next one is tried, so every miss has a single cause.
    // No frame runs in between, so the pick has to read the current state.
    cells[1]->GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Pick(p), "nothing");
    cells[1]->GetComponent<engine::BoxCollider2D>()->SetEnabled(true);
    cells[1]->SetActive(false);
    EXPECT_EQ(Pick(p), "nothing");
    cells[1]->SetActive(true);
    cells[1]->SetLayer(3);
    camera->cullingMask = ~(1u << 3);
    EXPECT_EQ(Pick(p), "nothing");
    // The cell is still on layer 3, so the hit coming back shows that the mask alone had hidden
    // it.
    camera->cullingMask = ~0u;
    EXPECT_EQ(Pick(p), "(0,1)");
}

TEST_F(BoardFixture, NearestColliderWinsAndShapesFollowTheTransform) {
    engine::GameObject& cover = scene.Create("cover");
    // The camera is at z = -10, so the cover is 9 units away and the cells 10. It reaches 0.2 from
    // its centre, so 0.1, 0.1 hits it and 0.3, 0.3 passes to the cell behind.
    cover.transform().SetPosition({0, 0, -1});
    cover.AddComponent<engine::BoxCollider2D>().size = {0.4f, 0.4f};
    EXPECT_EQ(Pick(Screen(0.1f, 0.1f)), "cover");
    EXPECT_EQ(Pick(Screen(0.3f, 0.3f)), "(0,0)");
    // Rotated 45 degrees and doubled, the cover reaches 0.4 * sqrt 2 along the axes.
    cover.transform().SetLocalEulerAngles({0, 0, 45});
    cover.transform().SetLocalScale({2, 2, 1});
    // The half side is now 0.4, so a corner lies about 0.57 along the axis and 0.5 hits. Without
    // the rotation 0.5 would miss and 0.35, 0.35 would hit, so the two checks together prove that
    // it turned.
    EXPECT_EQ(Pick(Screen(0.5f, 0)), "cover");
    EXPECT_EQ(Pick(Screen(0.35f, 0.35f)), "(0,0)");
}

TEST_F(BoardFixture, PressDragAcrossTwoCollidersAndRelease) {
    engine::InputSystem input(scene.world());
    camera->gameObject().AddComponent<engine::Physics2DRaycaster>();
    std::vector<std::string> log;
    for (engine::GameObject* cell : {cells[0], cells[1]}) {
        auto& h = cell->AddComponent<engine::PointerHandler>();
        const std::string name = cell->name();
        auto add = [&log, name](const char* what) {
            return [&log, name, what](const engine::PointerEventData& d) {
                log.push_back(name + " " + what + " from " + std::to_string(int(d.pressPosition.x)));
            };
        };
        h.onPointerDown.Subscribe(h, add("down"));
        h.onBeginDrag.Subscribe(h, add("begin-drag"));
        h.onDrag.Subscribe(h, add("drag"));
        h.onPointerUp.Subscribe(h, add("up"));
        h.onPointerClick.Subscribe(h, add("click"));
        h.onPointerEnter.Subscribe(h, add("enter"));
        h.onPointerExit.Subscribe(h, add("exit"));
    }
    const engine::Vec2 a = Screen(0, 0), b = Screen(1.1f, 0);
    // Cut to a whole number in the same way as in the callback, so the texts match whatever
    // fraction the camera gives.
    const std::string from = std::to_string(int(a.x));
    input.Enqueue({engine::RawInput::Kind::PointerDown, 0, a, 0});
    scene.Step();
    input.Enqueue({engine::RawInput::Kind::PointerMove, 0, b, 0});
    scene.Step();
    // Released exactly where the last move ended, so no second drag is expected.
    input.Enqueue({engine::RawInput::Kind::PointerUp, 0, b, 0});
    scene.Step();
    // The first enter comes before there is a press, so its press position is still 0. Every later
    // event, even the enter of the second cell, carries the point where the press began.
    EXPECT_EQ(log, (std::vector<std::string>{"(0,0) enter from 0", "(0,0) down from " + from,
                                             "(0,0) exit from " + from, "(0,1) enter from " + from,
                                             "(0,0) begin-drag from " + from, "(0,0) drag from " + from,
                                             "(0,0) up from " + from}));
    // The release found the second cell under the pointer.
    EXPECT_EQ(input.RaycastAll(b), cells[1]);
}

}  // namespace
}  // namespace kestova::testing
