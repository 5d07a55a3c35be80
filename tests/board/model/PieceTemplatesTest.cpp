/*
 * Asks the factory for pieces by template name, using the project's content files, and checks that
 * what comes back has the expected class, life and child objects. The fixture builds the assets,
 * then the templates that read them, and installs the templates before a test body runs, so the
 * tests can call CandyHelper::Create with nothing but a name. They then look at the returned piece
 * through its transform tree, components and public handles. The last test queries the assets
 * directly and makes no piece.
 */
#include <gtest/gtest.h>

#include <functional>

#include "board/model/Bottle.h"
#include "board/model/Box.h"
#include "board/model/BoxGrassland.h"
#include "board/model/Bucket.h"
#include "board/model/CandyHelper.h"
#include "board/model/Cheese.h"
#include "board/model/ColaMachine.h"
#include "board/model/Collectibles.h"
#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "board/model/HotDogMachine.h"
#include "board/model/NormalElement.h"
#include "board/model/PuzzleSprite.h"
#include "board/model/RattanFlower.h"
#include "board/model/Roadblock.h"
#include "board/model/BombPieces.h"
#include "engine/render/ArmatureAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenRunner.h"
#include "tests/board/model/LogCapture.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

class PieceTemplates : public ::testing::Test {
protected:
    // The world comes first among the members, so it is built before the content objects and
    // destroyed after them.
    kestova::testing::HeadlessWorld headless{3};
    ContentAssets assets{ContentAssets::DefaultContentDir()};
    // Must stay below assets: members are built in declaration order and this one takes assets in
    // its constructor.
    ContentTemplates templates{assets};

    void SetUp() override { templates.Install(); }
    // The source is set through a static call and so outlives the fixture. Replacing it here,
    // before the members are destroyed, keeps a later test from reaching templates that no longer
    // exist.
    void TearDown() override { PrefabSource::Install({}); }
};

// Passes for T and for classes derived from it, and gives false for a null piece.
template <class T>
bool Is(CandySprite* piece) {
    return dynamic_cast<T*>(piece) != nullptr;
}

TEST_F(PieceTemplates, EveryPieceTemplateMakesItsKindWithoutErrors) {
    struct Case {
        const char* name;
        std::function<bool(CandySprite*)> kind;
        int life;
    };
    // The number after the underscore is the expected life: Box_5 has 5 and Cola, with no suffix,
    // has 1. The 2 in ColorBomb2 follows no underscore, so it is part of the name and the life
    // stays 1.
    std::vector<Case> cases = {
        {"Elements/Bomb.prefab", Is<BigBomb>, 1},
        {"Elements/FlyBomb.prefab", Is<FlyBomb>, 1},
        {"Elements/ColorBomb2.prefab", Is<ColorBomb>, 1},
        {"Elements/VerticalBomb.prefab",
         [](CandySprite* p) {
             // Both line bombs share one class, so the class alone can't tell the templates apart.
             // Testing both flags also rejects a bomb that is set to both directions.
             auto* b = dynamic_cast<LineBomb*>(p);
             return b && b->isVertical && !b->isHorizontal;
         },
         1},
        {"Elements/HorizontalBomb.prefab",
         [](CandySprite* p) {
             auto* b = dynamic_cast<LineBomb*>(p);
             return b && b->isHorizontal && !b->isVertical;
         },
         1},
        {"Droplets", Is<NormalElement>, 1},
        {"Cola", Is<CollectElement>, 1},
        {"Cherry", Is<Cherry>, 1},
        {"Cheese", Is<Cheese>, 1},
        {"Box_5", Is<Box>, 5},
        {"Bottle_3", Is<Bottle>, 3},
        {"Roadblock_3", Is<Roadblock>, 3},
        {"Bucket_3", Is<Bucket>, 3},
        {"BoxGrasslandBoth_3",
         [](CandySprite* p) {
             // The three grass box names also lead to one class; the pair of flags is what
             // separates Both, Vertical and Horizontal.
             auto* b = dynamic_cast<BoxGrassland*>(p);
             return b && b->isVertical && b->isHorizontal;
         },
         3},
        {"BoxGrasslandVertical_2",
         [](CandySprite* p) {
             auto* b = dynamic_cast<BoxGrassland*>(p);
             return b && b->isVertical && !b->isHorizontal;
         },
         2},
        {"BoxGrasslandHorizontal_1",
         [](CandySprite* p) {
             auto* b = dynamic_cast<BoxGrassland*>(p);
             return b && b->isHorizontal && !b->isVertical;
         },
         1},
        {"RattanFlower", Is<RattanFlower>, 1},
        {"ColaMachine_3", Is<ColaMachine>, 3},
        {"HotDogMachine", Is<HotDogMachine>, 1},
        {"HotDogMachineCol", Is<HotDogMachine>, 1},
    };
    for (const char* colour : {"Apple", "Book", "Cake", "Coffee", "Hat", "Flower"})
        cases.push_back({colour, Is<NormalElement>, 1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each name, so an error is reported under the template that caused it.
        test::LogCapture log;
        // Asks for the base type on purpose. The factory refuses a template of another kind than
        // the one requested, so asking for the exact class would end in a null piece before the
        // kind check could run.
        auto* piece = CandyHelper::Create<CandySprite>(c.name, nullptr);
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(c.kind(piece));
        EXPECT_EQ(piece->Life(), c.life);
        // The streamed message is evaluated only when the expectation fails, so front() isn't
        // called on an empty list.
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    }
}

TEST_F(PieceTemplates, TheMachinesCarryThePartsTheirCodeLooksFor) {
    auto* cola = CandyHelper::Create<ColaMachine>("ColaMachine_2", nullptr);
    ASSERT_NE(cola, nullptr);
    // The spout is found by position, as child 0, while the parts below are found by path. Putting
    // another child ahead of it in the template fails this line.
    EXPECT_EQ(cola->transform().GetChild(0)->gameObject().name(), "spout");
    for (const char* part : {"child/life_1", "child/life_2", "child/life_3", "child/proress",
                             "child/background", "child/front", "child/point"}) {
        auto* found = cola->transform().Find(part);
        ASSERT_NE(found, nullptr) << part;
        EXPECT_NE(found->gameObject().GetComponent<engine::SpriteRenderer>(), nullptr) << part;
    }
    auto* flower = CandyHelper::Create<RattanFlower>("RattanFlower", nullptr);
    // Looks for the eight surrounding places by name, from "(-1,-1)" to "(1,1)", skipping the
    // centre. The names have no space after the comma.
    for (int r = -1; r <= 1; ++r) {
        for (int c = -1; c <= 1; ++c) {
            if (r == 0 && c == 0) continue;
            EXPECT_NE(flower->transform().Find("(" + std::to_string(r) + "," + std::to_string(c) + ")"),
                      nullptr);
        }
    }
    auto* hotDog = CandyHelper::Create<HotDogMachine>("HotDogMachineCol", nullptr);
    // The clip is checked after this call, with the machine set up by these four arguments.
    hotDog->Initialized(0, 0, 2, 1);
    ASSERT_TRUE(hotDog->dragonSpriteUI);
    EXPECT_EQ(hotDog->dragonSpriteUI->currentClip(), "hengxiang_daiji");
}

TEST_F(PieceTemplates, TheCherryShowsItsBackUntilItTurnsRound) {
    engine::TweenRunner tweens(headless.world());
    auto* cherry = CandyHelper::Create<Cherry>("Cherry", nullptr);
    ASSERT_NE(cherry, nullptr);
    auto* faces = cherry->gameObject().GetComponent<PuzzleSprite>();
    ASSERT_NE(faces, nullptr);
    // Both handles are dereferenced below, so a missing one has to stop the test here.
    ASSERT_TRUE(faces->Background && faces->Front);
    EXPECT_TRUE(faces->Background->activeSelf());
    EXPECT_FALSE(faces->Front->activeSelf());
    for (auto* face : {faces->Background.get(), faces->Front.get()})
        EXPECT_NE(face->GetComponent<engine::SpriteRenderer>(), nullptr) << face->name();
    faces->SetFaceFront(true);
    // The turn takes time; the faces are compared again after 0.45 s, when they must have swapped.
    headless.RunSeconds(0.45);
    EXPECT_FALSE(faces->Background->activeSelf());
    EXPECT_TRUE(faces->Front->activeSelf());
}

TEST_F(PieceTemplates, EveryLifeTheLevelsUseHasALook) {
    // Boxes go up to life 5 and the families below to 3. A level that uses a higher life needs its
    // look file and a wider range here.
    for (int life = 1; life <= 5; ++life)
        EXPECT_TRUE(assets.FindText("Box_" + std::to_string(life) + ".prefab"));
    for (int life = 1; life <= 3; ++life) {
        for (const char* family : {"Bottle_", "Roadblock_", "Childs/Bucket_", "BoxGrasslandBoth_",
                                   "BoxGrasslandVertical_", "BoxGrasslandHorizontal_"}) {
            EXPECT_TRUE(assets.FindText(family + std::to_string(life) + ".prefab")) << family << life;
        }
    }
}

}  // namespace
}  // namespace kestova
