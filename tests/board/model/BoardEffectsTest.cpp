/*
 * Checks short-lived visual effects against game time: particle effects and flashes that remove
 * themselves, and the push that drives pieces away from a point and lets them return. Each test
 * triggers a helper, runs a stretch of time and samples the state, so later checks depend on the
 * sum of the runs before them. Objects expected to vanish are held through handles, which turn
 * false once their object is gone.
 */
#include <gtest/gtest.h>

#include "board/model/BoardSpriteHelper.h"
#include "board/model/CandyHelper.h"
#include "board/model/ParticleSystemHelper.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/board/model/LogCapture.h"
#include "tests/board/model/PieceBoardFixture.h"

namespace kestova::test {
namespace {

TEST(EffectSpawner, OrdersRenderersAndLetsOneShotEffectsGo) {
    PieceFixture f;
    // Both builders make a particle system, and looping is what separates their fates: after 0.6 s
    // the 0.5 s effect has been removed while the looping one is still there.
    f.templates.builders["fx_once"] = [](engine::GameObject& go) {
        auto& p = go.AddComponent<engine::ParticleSystem>();
        p.duration = 0.5f;
    };
    f.templates.builders["fx_loop"] = [](engine::GameObject& go) {
        go.AddComponent<engine::ParticleSystem>().looping = true;
    };
    engine::Handle<engine::GameObject> once(
        ParticleSystemHelper::Instantiate("fx_once", &f.board->transform(), {1, 2, 0}, 265));
    engine::Handle<engine::GameObject> loop(ParticleSystemHelper::Instantiate("fx_loop", {0, 0, 0}, 265));
    ASSERT_TRUE(once);
    EXPECT_EQ(once->GetComponent<engine::ParticleSystem>()->sortingOrder, 265);
    EXPECT_FLOAT_EQ(once->transform().position().y, 2);
    EXPECT_EQ(once->transform().parent(), &f.board->transform());
    f.Run(0.6);
    EXPECT_FALSE(once);
    EXPECT_TRUE(loop);

    f.templates.spriteForUnknown = false;
    LogCapture log;
    EXPECT_EQ(ParticleSystemHelper::Instantiate("fx_none", {0, 0, 0}, 265), nullptr);
    EXPECT_TRUE(log.Contains("asset fx_none no find!"));
    std::size_t logged = log.Errors().size();
    EXPECT_EQ(ParticleSystemHelper::Instantiate("", &f.board->transform(), 265), nullptr);
    EXPECT_EQ(log.Errors().size(), logged) << "an empty name is no effect, not an error";
}

TEST(EffectSpawner, FlashFadesInAndOutThenGoes) {
    PieceFixture f;
    auto& cell = f.AddCell(0, 0);
    CandyHelper::CreatorLight(cell);
    auto* flash = cell.transform().Find("WhiteGrid(Clone)");
    ASSERT_NE(flash, nullptr);
    // The flash is destroyed during this test, so the raw pointer above must not be used after the
    // last run. The handle can still be asked.
    engine::Handle<engine::SpriteRenderer> picture(
        flash->gameObject().GetComponent<engine::SpriteRenderer>());
    EXPECT_EQ(picture->sortingOrder, 116);
    // At 0.35 s the flash is about half opaque, and after 0.75 s in total it is gone.
    f.Run(0.35);
    EXPECT_NEAR(picture->color.a, 0.5f, 0.03f);
    f.Run(0.4);
    EXPECT_FALSE(picture);
}

TEST(Nudges, PushOutwardsSpringBackAndSkipBusyPieces) {
    PieceFixture f;
    auto& centre = f.AddCell(0, 0, "Apple");
    auto& near = f.AddCell(0, 1, "Book");
    auto& far = f.AddCell(0, 3, "Cake");
    auto& busy = f.AddCell(1, 0, "Hat");
    // The mark lasts 1 s and so covers the check at 0.1 s. This piece sits one row from the
    // centre, so a push would show in y, not x.
    busy.Element->AppendAnimation(AnimationStyle::Bombing, 1.0f);
    std::vector<BaseGrid*> cells{&centre, &near, &far, &busy};
    engine::Vec3 at = centre.transform().position();

    BoardSpriteHelper::AddMergaBombForce(at, cells);
    // 1.1 away: no wait, out by 0.4 over 0.125 s.
    f.Run(0.1);
    EXPECT_GT(near.Element->transform().localPosition().x, 0.2f);
    EXPECT_FLOAT_EQ(centre.Element->transform().localPosition().x, 0) << "no direction at the centre";
    EXPECT_FLOAT_EQ(far.Element->transform().localPosition().x, 0) << "3.3 away waits twice 0.088 s";
    EXPECT_FLOAT_EQ(busy.Element->transform().localPosition().y, 0);
    // The far piece is three cells of 1.1 away and waits 0.176 s. At 0.1 s it had not started; at
    // 0.3 s it has been moving for about 0.124 s.
    f.Run(0.2);
    EXPECT_GT(far.Element->transform().localPosition().x, 0.05f);
    f.Run(2.0);
    for (BaseGrid* cell : cells) {
        EXPECT_NEAR(cell->Element->transform().localPosition().x, 0, 1e-4f);
        EXPECT_NEAR(cell->Element->transform().localPosition().y, 0, 1e-4f);
    }
    // The arguments are start, end and progress, eased by 3t² - 2t³. Progress 0.5 eases to 0.5,
    // giving 0.1 + 0.3 * 0.5 = 0.25; progress 0.1 eases to 0.028, giving 0.1 + 0.9 * 0.028 =
    // 0.1252.
    EXPECT_NEAR(BoardSpriteHelper::SmoothStep(0.1f, 0.4f, 1.1f / 2.2f), 0.25f, 1e-6f);
    EXPECT_NEAR(BoardSpriteHelper::SmoothStep(0.1f, 1, 0.1f), 0.1252f, 1e-6f);
}

}  // namespace
}  // namespace kestova::test
