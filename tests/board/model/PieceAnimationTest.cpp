/*
 * Steps a headless world frame by frame and compares alpha, position, scale and rotation with the
 * values the easing curve gives at that moment. It covers the fade of a spawned piece, the slide
 * of a spider, the departure of a collected frame and the two-sided flip of PuzzleSprite. Expected
 * values are worked out from elapsed time, so each test settles its setup first and starts its
 * clock with the action. Checks in mid-motion allow for about one frame of error, and checks at
 * the end run slightly past the nominal time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "board/model/PuzzleSprite.h"
#include "engine/tween/Ease.h"
#include "tests/board/model/FakeBoard.h"
#include "tests/board/model/LogCapture.h"

namespace kestova {
namespace {

using test::BoardFixture;

// Must match the step of the headless world, since the tests turn frame counts into seconds with
// it: 18 frames are 0.3 s.
constexpr float kFrame = 1.f / 60.f;

// Takes the curve from the engine, so the tests check timing and choice of ease, not the formula.
// Halfway through, at t = 0.5, it gives 0.75.
float OutQuad(float t) {
    return engine::EaseValue(engine::Ease::OutQuad, t);
}

// A piece whose look is two sprites, one of them tinted, as a template would carry it.
void AddTwoSpriteApple(BoardFixture& f) {
    // Replaces the fixture's own Apple builder, so it has to run before the first Apple is made.
    // The second sprite hangs below the first, which shows whether the fade reaches deeper than
    // direct children.
    f.templates.builders["Apple"] = [](engine::GameObject& go) {
        auto& e = go.AddComponent<test::TestElement>();
        e.family = ElementFamily::Plain;
        e.matchable = e.composite = true;
        auto& picture = go.world().CreateObject("picture", &go.transform());
        picture.AddComponent<engine::SpriteRenderer>().color = {1, 0.5f, 0.5f, 1};
        go.world().CreateObject("shine", &picture.transform()).AddComponent<engine::SpriteRenderer>();
    };
}

TEST(PieceAnimation, SpawnedPieceFadesInFromTransparentWhite) {
    BoardFixture f;
    AddTwoSpriteApple(f);
    BaseGrid& spawner = f.AddCell<NormalGrid>(0, 0);
    f.Settle();
    // Spawned after Settle, so that no frame of the fade is used up before the counting starts.
    spawner.UpdateElement(spawner.transform().position(), "Apple", "");
    ASSERT_TRUE(spawner.Element);
    auto sprites = spawner.Element->gameObject().GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_EQ(sprites.size(), 2u);
    for (auto* s : sprites) {
        EXPECT_FLOAT_EQ(s->color.a, 0);
        EXPECT_FLOAT_EQ(s->color.g, 1) << "the tint gives way to white";
    }
    // Default ease over 0.3 s, frame by frame.
    for (int frame = 1; frame <= 18; ++frame) {
        f.headless.RunFrames(1);
        // At frame 9, for example, 9 / 60 / 0.3 = 0.5, so the alpha should be 0.75. The min keeps
        // rounding at frame 18 from pushing the time past 1.
        float expected = OutQuad(std::min(1.f, frame * kFrame / 0.3f));
        for (auto* s : sprites) ASSERT_NEAR(s->color.a, expected, 1e-4f) << "frame " << frame;
    }
    for (auto* s : sprites) EXPECT_FLOAT_EQ(s->color.a, 1);

    // The piece may go mid-fade; the fade goes with it.
    spawner.UpdateElement(nullptr, true);
    spawner.UpdateElement(spawner.transform().position(), "Apple", "");
    // Three frames are 0.05 s of the 0.3 s fade. The 30 frames after the destruction run well past
    // its planned end, so a fade that outlived its sprites would touch them here; getting through
    // is the check.
    f.headless.RunFrames(3);
    f.world().Destroy(spawner.Element->gameObject());
    f.headless.RunFrames(30);
}

TEST(PieceAnimation, SpiderSlidesOntoItsNewPieceInHalfASecond) {
    BoardFixture f;
    BaseGrid& home = f.AddPiece(1, 1, "Apple", {"Spider_1"});
    BaseGrid& target = f.AddPiece(1, 2, "Book");
    f.Settle();
    auto* spider = home.Element->Extras[0].get();
    engine::Vec3 start = spider->transform().position();
    f.board->OnStepEnd.Invoke();
    ASSERT_EQ(spider->_Slot.get(), target.Element.get());
    EXPECT_NEAR(spider->transform().position().x, start.x, 1e-5f) << "it keeps its place at the hop";
    // The new parent lies one column to the right, 1.1 units away. Keeping the world position
    // therefore gives a local x of -1.1, and the slide brings that to 0.
    EXPECT_NEAR(spider->transform().localPosition().x, -1.1f, 1e-5f);
    f.headless.RunSeconds(0.25);
    float x = spider->transform().localPosition().x;
    // Halfway through the 0.5 s the ease has covered 0.75 of the way, which leaves -1.1 * 0.25 =
    // -0.275.
    EXPECT_NEAR(x, -1.1f * (1 - OutQuad(0.5f)), 0.03f);
    f.headless.RunSeconds(0.26);
    EXPECT_NEAR(spider->transform().localPosition().x, 0, 1e-5f);
}

// Sets up a frame that a single hit collects, since no glass lies on the cell. Each test then
// chooses the departure by setting the wanted goal, or not, before the hit.
class FrameFlight : public ::testing::Test {
protected:
    BoardFixture f;
    engine::GameObject* made = nullptr;
    Frame* frame = nullptr;
    BaseGrid* cell = nullptr;

    // A 3 x 2 frame whose anchor cell sits at (2, 1), away from the world origin.
    void SetUp() override {
        cell = &f.AddPiece(2, 1, "Apple");
        made = f.templates.Instantiate("Frame(2,2)", &cell->transform());
        frame = made->GetComponent<Frame>();
        frame->Initialized(2, 1, 3, 2);
        // The picture starts tilted and off centre so that its straightening during the flight can
        // be seen; from a zero pose those checks would pass without any motion.
        made->transform().Find("background")->SetLocalEulerAngles({0, 0, 30});
        made->transform().Find("background")->SetLocalPosition({0.2f, 0.1f, 0});
        cell->Extras.emplace_back(frame);
        f.Settle();
    }
};

TEST_F(FrameFlight, WaitsThenGoesByTheOriginToTheGoalShrinkingAndTurning) {
    f.board->goals.wanted["Frame"] = 1;
    engine::Handle<engine::GameObject> handle(made);
    // Read before the hit, because the distance to the origin sets how long the first leg takes,
    // at 0.1 s per unit.
    const engine::Vec3 at = made->transform().position();
    const double toOrigin = 0.1 * std::hypot(at.x, at.y);
    // The distance from the origin to (5, 5) is about 7.07, so a flight lasts about 0.92 s.
    // Straightening the picture takes half of that, 0.46 s, and the curve to the goal takes all of
    // it.
    const double flight = 0.13 * std::hypot(5.0, 5.0);  // the fake goal counter sits at (5, 5)
    ASSERT_LT(toOrigin, flight / 2) << "the fixture's frame reaches the origin before its picture is straight";
    cell->DestoryExtra();
    EXPECT_TRUE(frame->isCollected);
    const double start = f.world().time().time;
    // Runs to just before (or after) `t` seconds since the hit.
    auto runTo = [&](double t) {
        while (f.world().time().time - start + kFrame < t) f.headless.RunFrames(1);
    };
    runTo(0.3);
    EXPECT_NEAR(made->transform().position().x, at.x, 1e-5f) << "still for 0.3 s";
    EXPECT_NE(frame->SortingOrder(), 380);
    runTo(0.3 + 2 * kFrame);
    EXPECT_EQ(frame->SortingOrder(), 380) << "lifted above the board";
    runTo(0.3 + toOrigin + kFrame);
    EXPECT_NEAR(made->transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(made->transform().position().y, 0, 1e-4f);
    // The frame has been waiting at the origin while its picture straightens. The curve, the
    // shrinking and the turning begin only from here.
    runTo(0.3 + flight / 2);
    engine::Transform* picture = made->transform().Find("background");
    EXPECT_NEAR(picture->localEulerAngles().z, 0, 0.5f);
    EXPECT_NEAR(picture->localPosition().x, 0, 0.01f);
    EXPECT_FLOAT_EQ(made->transform().localScale().x, 1) << "the curve starts once the picture is straight";
    // The curve runs from 0.3 + flight / 2 to 0.3 + 1.5 * flight, so this is its midpoint.
    runTo(0.3 + flight);
    EXPECT_LT(made->transform().localScale().x, 1.f);
    runTo(0.3 + flight / 2 + flight);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(f.board->goals.uiCollected.empty()) << "counted on arrival";
    // The angle is not wrapped at 360. It ends near 1170, three full circles and a quarter, so
    // just before arrival it is already above 1100.
    EXPECT_GT(made->transform().eulerAngles().z, 1100.f) << "turns past full circles";
    runTo(0.3 + flight / 2 + flight + 2 * kFrame);
    EXPECT_EQ(f.board->goals.uiCollected, std::vector<std::string>{"Frame"});
    EXPECT_FALSE(handle);
}

TEST_F(FrameFlight, EndsAtTheGoalAtItsCollectedScale) {
    f.board->goals.wanted["Frame"] = 1;
    engine::Vec3 last{};
    float scale = 0, turn = 0;
    bool arrived = false;
    cell->DestoryExtra();
    for (int i = 0; i < 600 && !arrived; ++i) {
        // Sampled before each step, because the object is destroyed in the same step that counts
        // it and could not be read afterwards. The limit of 600 frames ends the loop if the frame
        // never arrives.
        last = made->transform().position();
        scale = made->transform().localScale().x;
        turn = made->transform().eulerAngles().z;
        f.headless.RunFrames(1);
        arrived = !f.board->goals.uiCollected.empty();
    }
    ASSERT_TRUE(arrived);
    EXPECT_NEAR(last.x, 5, 0.05f);
    EXPECT_NEAR(last.y, 5, 0.05f);
    EXPECT_NEAR(scale, 0.4f, 0.01f) << "a 3 x 2 frame";
    EXPECT_NEAR(turn, 1170.f, 5.f);
}

TEST_F(FrameFlight, FrameNoGoalWantsPulsesAndGoes) {
    engine::Handle<engine::GameObject> handle(made);
    // With no goal set, the frame swells to 1.2 by 0.1 s, has shrunk below half size by 0.2 s and
    // is gone by 0.3 s, all without being counted.
    cell->DestoryExtra();
    f.headless.RunSeconds(0.1);
    EXPECT_NEAR(made->transform().localScale().x, 1.2f, 0.01f);
    f.headless.RunSeconds(0.1);
    EXPECT_LT(made->transform().localScale().x, 0.5f);
    EXPECT_TRUE(handle);
    f.headless.RunSeconds(0.1);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(f.board->goals.uiCollected.empty());
}

// Builds a piece with both faces. Member order matters: the tween runner needs the world, and
// PuzzleSprite looks for its children by name when it is added, so Background and Front must
// already exist.
class TwoFaces : public ::testing::Test {
protected:
    kestova::testing::HeadlessWorld headless{3};
    engine::TweenRunner tweens{headless.world()};
    engine::GameObject& piece = headless.Create("Cherry");
    engine::GameObject& back = headless.Create("Background", piece);
    engine::GameObject& front = headless.Create("Front", piece);
    PuzzleSprite& faces = piece.AddComponent<PuzzleSprite>();

    // The flip is made by squeezing the x scale, so the width of a face shows how far the turn has
    // come; y stays at 1.
    float Width(engine::GameObject& face) { return face.transform().localScale().x; }
};

TEST_F(TwoFaces, StartsOnItsBackAndTurnsToItsFront) {
    EXPECT_TRUE(back.activeSelf());
    EXPECT_FALSE(front.activeSelf());
    EXPECT_FALSE(faces.IsFront());
    // IsFront changes at once, while the turn takes 0.4 s: the back narrows to 0 in the first 0.2
    // s, then the front widens in the next 0.2 s. At 0.1 s the back is at 1 - 0.75 = 0.25.
    faces.SetFaceFront(true);
    EXPECT_TRUE(faces.IsFront());
    EXPECT_TRUE(front.activeSelf());
    EXPECT_FLOAT_EQ(Width(front), 0);
    headless.RunSeconds(0.1);
    EXPECT_NEAR(Width(back), 1 - OutQuad(0.5f), 0.03f);
    EXPECT_FLOAT_EQ(Width(front), 0);
    headless.RunSeconds(0.1);
    EXPECT_NEAR(Width(back), 0, 1e-5f);
    headless.RunSeconds(0.1);
    EXPECT_GT(Width(front), 0.5f);
    EXPECT_TRUE(back.activeSelf()) << "hidden only at the end";
    headless.RunSeconds(0.11);
    EXPECT_FLOAT_EQ(Width(front), 1);
    EXPECT_FALSE(back.activeSelf());
    EXPECT_FLOAT_EQ(back.transform().localScale().y, 1);

    // And back again.
    faces.SetFaceFront(false);
    headless.RunSeconds(0.41);
    EXPECT_TRUE(back.activeSelf());
    EXPECT_FALSE(front.activeSelf());
    EXPECT_FLOAT_EQ(Width(back), 1);
}

TEST_F(TwoFaces, TurningFrontTwiceRunsTheFlipTwiceAndEndsOnTheFront) {
    faces.SetFaceFront(true);
    headless.RunSeconds(0.3);
    // The piece already counts as front and the first turn has 0.1 s left, yet the call is not
    // ignored. Both faces return to their starting widths and a full 0.4 s runs again.
    faces.SetFaceFront(true);
    EXPECT_TRUE(back.activeSelf());
    EXPECT_FLOAT_EQ(Width(back), 1) << "starts over";
    EXPECT_FLOAT_EQ(Width(front), 0);
    headless.RunSeconds(0.2);
    EXPECT_NEAR(Width(back), 0, 1e-5f);
    headless.RunSeconds(0.21);
    EXPECT_FALSE(back.activeSelf());
    EXPECT_TRUE(front.activeSelf());
    EXPECT_FLOAT_EQ(Width(front), 1);
}

TEST(TwoFacesMissing, APieceWithoutItsFacesLogsAndIgnoresTheFlip) {
    kestova::testing::HeadlessWorld headless{3};
    engine::TweenRunner tweens{headless.world()};
    // The capture must exist before the component is added, because the missing child is reported
    // at that moment.
    test::LogCapture log;
    auto& piece = headless.Create("Odd");
    auto& only = headless.Create("Front", piece);
    auto& faces = piece.AddComponent<PuzzleSprite>();
    EXPECT_TRUE(log.Contains("Background"));
    faces.SetFaceFront(true);
    headless.RunSeconds(0.5);
    // One missing face cancels the whole flip: the face that does exist stays hidden and keeps its
    // full width.
    EXPECT_FALSE(only.activeSelf());
    EXPECT_FLOAT_EQ(only.transform().localScale().x, 1);
}

}  // namespace
}  // namespace kestova
