/*
 * Checks the board's effect assets from three sides: how they behave in a headless world, what
 * their template text says, and what they look like when drawn offscreen. The headless checks
 * spawn effects by name, run the clock for a computed time and then look at lifetime, movement or
 * line points. The drawing checks read the rendered frame back and count pixels or compare it with
 * a golden image. A last check compares sprites resolved with and without their pixels, which must
 * agree in name, rectangle and size.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/engine/host/BoardTemplates.h"
#include "board/model/ContentAssets.h"
#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderTestScene.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

// These are suffixes of asset names, so a new entry needs an asset for each of the four prefixes
// in EffectNames, and the colour line check below will spawn its line too.
constexpr const char* kColours[] = {"red", "orange", "purple", "blue", "green", "yellow"};

// Every particle effect the board, the special pieces, the interface and the piggy bank spawn by name; true
// when it loops (then whoever spawns it removes it).
std::vector<std::pair<std::string, bool>> EffectNames() {
    std::vector<std::pair<std::string, bool>> names = {
        {"fx_zd_bloom", false},      {"fx_mf+mf_juqi", false},
        {"fx_mf+mf_bloom", false},   {"fx_zd+zd", false},
        {"fx_zd+zt", false},         {"fx_zt+zt_glow", false},
        {"fx_skill_h", false},       {"fx_skill_h_2", false},
        {"fx_qifei", false},         {"fx_th+th", false},
        {"fx_huojian_tuowei", true}, {"fx_huojian_bloom", false},
        {"fx_sangexiaochu", false},  {"fx_mf_end", false},
        {"fx_grassland_up", true},   {"fx_grassland_down", true},
        {"fx_grassland_left", true}, {"fx_grassland_right", true},
        {"fx_ditan_ziyuan", true},   {"fx_grassland_destory", false},
        {"fx_bushu", true},          {"fx_hecheng", false},
        {"fx_tanchuang", false},     {"fx_yuansuweiyi", false},
        {"number_particle", false},  {"fx_Baoxianxaing_anim01", false},
    };
    // Six colours with four effects each add 24 names to the 26 fixed ones. The line is marked as
    // not looping, yet it has no particle system to end it, so the lifetime check treats it
    // separately.
    for (const char* c : kColours) {
        names.emplace_back(std::string("fx_mf_loop_") + c, true);
        names.emplace_back(std::string("fx_mf_line_") + c, false);
        names.emplace_back(std::string("fx_mf_zd_loop_") + c, true);
        names.emplace_back(std::string("fx_mf_hit_") + c, true);
    }
    return names;
}

// The test framework builds a new fixture for each test, so no effect leaks from one test to the
// next. Members are destroyed in reverse order, so the templates go before the world does.
class EffectContent : public ::testing::Test {
protected:
    kestova::testing::HeadlessWorld headless;
    BoardTemplates templates{ContentAssets::DefaultContentDir()};

    // Callers pass the bare name and the extension is added here. The 265 is the sorting order
    // that the loading test expects to find on each particle system, so the two numbers must
    // change together.
    engine::GameObject* Spawn(const std::string& name, engine::Transform* parent = nullptr,
                              engine::Vec3 at = {}) {
        return ParticleSystemHelper::Instantiate(name + ".prefab", parent, at, 265);
    }
};

TEST_F(EffectContent, EveryEffectLoadsWithItsSpritesAndEndsUnlessItLoops) {
    for (const auto& [name, loops] : EffectNames()) {
        SCOPED_TRACE(name);
        // The capture starts before the spawn and lasts for one pass of the loop, so an error is
        // charged to the effect that logged it.
        engine::ScopedLogCapture log;
        engine::GameObject* made = Spawn(name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0);
        // An effect that ends by itself is destroyed while the clock runs, which would leave the
        // raw pointer dangling. The handle turns false instead, so it is what gets asked after the
        // run.
        engine::Handle<engine::GameObject> effect(made);
        auto systems = made->GetComponentsInChildren<engine::ParticleSystem>(false);
        auto lines = made->GetComponentsInChildren<engine::LineRenderer>(false);
        EXPECT_FALSE(systems.empty() && lines.empty()) << "draws nothing";
        for (auto* system : systems) {
            EXPECT_TRUE(system->sprite) << system->gameObject().name() << " has no sprite";
            EXPECT_EQ(system->sortingOrder, 265);
            EXPECT_EQ(system->looping, loops) << system->gameObject().name();
        }
        // Stays 0 for an effect made of lines alone, which then runs for just the 0.1 s margin.
        float longest = 0;
        for (auto* system : systems) longest = std::max(longest, system->duration);
        // The effect goes after its longest system: a burst must have died out by then, or it vanishes
        // in mid-air.
        for (auto* system : systems) {
            for (const auto& b : system->bursts) {
                if (loops) continue;
                // The longest-lived particle of a burst decides. A burst at 0.1 s with a lifetime
                // of up to 0.4 s needs a longest duration of at least 0.5 s; the small allowance
                // absorbs float rounding.
                EXPECT_LE(b.time + system->startLifetimeMax, longest + 1e-4f) << system->gameObject().name();
            }
        }
        // From here on, the system and line pointers gathered above may be dangling, so nothing
        // below may read them.
        headless.RunSeconds(longest + 0.1);
        // A line has no particles to time it: the colour bomb removes it with its spark.
        const bool endsByItself = !loops && !systems.empty();
        EXPECT_EQ(static_cast<bool>(effect), !endsByItself);
        // Looping effects and bare lines are still here and would otherwise keep running beside
        // the next one.
        if (effect) headless.world().Destroy(*effect);
        headless.Step();
    }
}

// Tries both rocket effects at four quarter turns. Turning the negative X axis about Z gives the
// headings: 0 degrees points left, 90 down, 180 right and 270 up.
TEST_F(EffectContent, RocketsFlyAlongTheirOwnNegativeXAtTheHitRate) {
    struct Case {
        float turn;
        engine::Vec3 heading;
    };
    for (const char* name : {"fx_skill_h", "fx_skill_h_2"}) {
        for (const Case& c :
             {Case{0, {-1, 0, 0}}, Case{90, {0, -1, 0}}, Case{180, {1, 0, 0}}, Case{270, {0, 1, 0}}}) {
            SCOPED_TRACE(std::string(name) + " turned " + std::to_string(c.turn));
            auto& board = headless.Create("board");
            // The parent's scale is deliberately not 1. Distances are compared in the parent's
            // space, where the rocket covers 11 units; measured in the world the same flight would
            // be 8.8.
            board.transform().SetLocalScale({0.8f, 0.8f, 1});
            engine::GameObject* rocket = Spawn(name, &board.transform(), {0.88f, -1.76f, 0});
            ASSERT_NE(rocket, nullptr);
            // The turn is applied after the spawn, so the flight must follow the rotation the
            // rocket has when it sets off, not the one it was created with.
            rocket->transform().SetLocalEulerAngles({0, 0, c.turn});
            const engine::Vec3 start = rocket->transform().localPosition();
            // It waits the 0.2 s before the first hit, then passes a cell (1.1) every 0.055 s.
            headless.RunSeconds(0.2 + 10 * 0.055);
            const engine::Vec3 moved = rocket->transform().localPosition() - start;
            // Ten cells of 1.1 make 11 units. The speed is 1.1 / 0.055 = 20 units a second, so the
            // tolerance of 0.3 allows about 15 ms of flight, and any drift sideways counts against
            // it as well.
            EXPECT_NEAR((moved - c.heading * 11).Length(), 0, 0.3f);
            headless.world().Destroy(board);
            headless.Step();
        }
    }
}

TEST_F(EffectContent, ColourLinesReachTheirTargetFromAThirdOfTheRise) {
    for (const char* c : kColours) {
        SCOPED_TRACE(c);
        const engine::Vec3 bomb{1.1f, -2.2f, 0}, target{-3.3f, 2.2f, 0};
        engine::GameObject* line = Spawn(std::string("fx_mf_line_") + c, nullptr, bomb);
        ASSERT_NE(line, nullptr);
        auto* renderer = line->GetComponentInChildren<engine::LineRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->positionCount(), 2);
        const engine::Vec3 d = target - bomb;
        // Here d is (-4.4, 4.4), so the end point is set to about (-4.4, 1.467). To reach the
        // target, the line's own transform has to stretch Y by three: 1.467 * 3 = 4.4, and bomb
        // plus d is (-3.3, 2.2).
        renderer->SetPosition(1, {d.x, d.y / 3, 0});
        // Points are taken through the transform unless the renderer uses world space, where they
        // stand as given. With world space switched on, the shortened end point would miss the
        // target and the check would fail.
        const engine::Mat4 m =
            renderer->useWorldSpace ? engine::Mat4::Identity() : renderer->transform().localToWorld();
        EXPECT_NEAR((m.MultiplyPoint(renderer->GetPosition(0)) - bomb).Length(), 0, 1e-4f);
        EXPECT_NEAR((m.MultiplyPoint(renderer->GetPosition(1)) - target).Length(), 0, 1e-4f);
        headless.world().Destroy(*line);
        headless.Step();
    }
}

// The special-piece effect objects, read as text so that they are checked also while their component
// types are not part of this build.
TEST_F(EffectContent, EffectObjectsCarryTheirKindFlagsSortingAndBackground) {
    struct Case {
        const char* name;
        const char* kind;
        // Compared as a whole object, so a field that is added to a template fails just like a
        // wrong or absent one. An empty object means the template must set no fields at all.
        nlohmann::json fields;
    };
    // Two templates share the CrossBooster kind and differ just in isTwoFly. The combined
    // horizontal and vertical booster is listed under two paths, and both copies must stay the
    // same in what is checked here.
    const Case cases[] = {
        {"Boosters/Bomb_Booster.prefab", "BombBooster", nlohmann::json::object()},
        {"Boosters/CrossBooster.prefab", "CrossBooster", {{"isTwoFly", false}}},
        {"Boosters/SuperCrossBooster.prefab", "CrossBooster", {{"isTwoFly", true}}},
        {"Boosters/ButterflyBooster.prefab", "ButterflyBooster", nlohmann::json::object()},
        {"Boosters/Vertical_Booster.prefab", "LineBombBooster", {{"isVertical", true}}},
        {"Boosters/Horizontal_Booster.prefab", "LineBombBooster", {{"isHorizontal", true}}},
        {"Boosters/Horizontal_Vertical_Booster.prefab",
         "LineBombBooster",
         {{"isVertical", true}, {"isHorizontal", true}}},
        {"Boosters/ColorBombBooster.prefab", "ColorBombBooster", nlohmann::json::object()},
        {"SuperBombBooster.prefab", "SuperBombBooster", nlohmann::json::object()},
        {"MergaBombBooster.prefab", "MergaBombBooster", nlohmann::json::object()},
        {"SuperLineBooster.prefab", "SuperLineBooster", nlohmann::json::object()},
        {"Horizontal_Vertical_Booster.prefab",
         "LineBombBooster",
         {{"isVertical", true}, {"isHorizontal", true}}},
    };
    const auto& registry = engine::ComponentRegistry::Default();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = templates.assets().FindText(c.name);
        ASSERT_TRUE(text);
        const auto root = testing::ParseJson(*text);
        const auto& components = root["components"];
        // This has to stop the test on a mismatch, because the next lines index both components.
        // Their order matters too: the booster comes first and the sorting component second.
        ASSERT_EQ(components.size(), 2u);
        EXPECT_EQ(components[0]["type"], c.kind);
        // The rocket's asset is the code's default; a template never names it.
        EXPECT_EQ(components[0]["fields"], c.fields);
        EXPECT_EQ(components[1]["type"], "SortingSprite");
        int backgrounds = 0;
        // Each comparison adds 0 or 1, and just the direct children are looked at. A second
        // background fails as surely as none.
        for (const auto& child : root["children"]) backgrounds += child["name"] == "background";
        EXPECT_EQ(backgrounds, 1);

        // The text checks above have already run for this template; what is skipped is the live
        // instantiation, which needs the component type to be registered.
        if (!registry.Find(c.kind)) continue;  // made once the effects are built
        engine::ScopedLogCapture log;
        engine::GameObject* made = templates.Instantiate(c.name, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0);
        EXPECT_NE(made->transform().Find("background"), nullptr);
        headless.world().Destroy(*made);
    }
}

TEST(EffectDrawing, BombBlastDrawsOnTheOffscreenRenderer) {
    auto backend = engine::SdlBackend::Create({"effects", {200, 200}, true});
    ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
    kestova::testing::RenderTestScene s(std::move(backend));
    s.camera->orthographicSize = 2;
    s.camera->backgroundColor = {0, 0, 0, 1};
    BoardTemplates templates{ContentAssets::DefaultContentDir()};
    // Renders a new frame on each call, so it reflects the scene as it is at that moment. A pixel
    // is four bytes and the fourth is left out of the sum. A grey of 20, 20, 20 sums to 60 and is
    // still dark; one step more in any channel makes it lit.
    auto litPixels = [&] {
        s.render->Render();
        const engine::Image frame = s.render->ReadScreen();
        int lit = 0;
        for (size_t i = 0; i < frame.pixels().size(); i += 4)
            lit += frame.pixels()[i] + frame.pixels()[i + 1] + frame.pixels()[i + 2] > 60;
        return lit;
    };
    // Proves that the black background alone counts as nothing, without which the two later counts
    // would mean little.
    EXPECT_EQ(litPixels(), 0);
    engine::GameObject* blast = ParticleSystemHelper::Instantiate("fx_zd_bloom.prefab", nullptr, {}, 265);
    ASSERT_NE(blast, nullptr);
    s.scene.RunFrames(6);
    // The flash alone covers a good part of the middle of the view.
    EXPECT_GT(litPixels(), 200 * 200 / 10);
    s.scene.RunSeconds(1);
    EXPECT_EQ(litPixels(), 0) << "gone once its time is up";
}

// The two interface effects, each in the middle of its play.
TEST(EffectDrawing, TheCounterPopAndThePiggyBankFillLookLikeTheirGoldenImages) {
    struct Case {
        const char* name;
        double seconds;
    } const cases[] = {{"number_particle", 0.12}, {"fx_Baoxianxaing_anim01", 1.0}};
    BoardTemplates templates{ContentAssets::DefaultContentDir()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Backend and scene are rebuilt for each case, so the first effect cannot show up in the
        // second picture.
        auto backend = engine::SdlBackend::Create({"effects", {240, 240}, true});
        ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
        kestova::testing::RenderTestScene s(std::move(backend));
        // The longer effect gets the wider view: 1.0 s selects size 2 and 0.12 s selects size 1.
        // Changing a case's time across 0.5 therefore also changes the framing of its golden
        // image.
        s.camera->orthographicSize = c.seconds > 0.5 ? 2.0f : 1.0f;
        s.camera->backgroundColor = {0.12f, 0.1f, 0.16f, 1};
        ASSERT_NE(ParticleSystemHelper::Instantiate(std::string(c.name) + ".prefab", nullptr, {}, 265),
                  nullptr);
        s.scene.RunSeconds(c.seconds);
        s.render->Render();
        // The image path is built from the effect's name, so renaming an effect means renaming its
        // image as well.
        EXPECT_TRUE(kestova::testing::MatchesGolden(
            s.render->ReadScreen(), std::string("tests/board/engine/golden/") + c.name + ".png"));
    }
}

// The merge on the win banner plays the special-piece sparkles over the banner's blue: in the middle of their
// play they must stand out from it as gold, not wash out to a pale haze.
TEST(EffectDrawing, TheMergeSparklesReadAsGoldOnTheBannersBlue) {
    BoardTemplates templates{ContentAssets::DefaultContentDir()};
    auto backend = engine::SdlBackend::Create({"effects", {240, 240}, true});
    ASSERT_TRUE(backend) << "the offscreen SDL driver must be available";
    kestova::testing::RenderTestScene s(std::move(backend));
    s.camera->orthographicSize = 1.5f;
    // The same banner blue as byte values 92, 150, 214. It fails the gold test below on both red
    // and blue, so bare background adds nothing to the count.
    s.camera->backgroundColor = {92 / 255.0f, 150 / 255.0f, 214 / 255.0f, 1};
    ASSERT_NE(ParticleSystemHelper::Instantiate("fx_hecheng.prefab", nullptr, {}, 265), nullptr);
    s.scene.RunSeconds(0.4);
    s.render->Render();
    const engine::Image frame = s.render->ReadScreen();
    int gold = 0;
    for (size_t i = 0; i < frame.pixels().size(); i += 4) {
        const int r = frame.pixels()[i], g = frame.pixels()[i + 1], b = frame.pixels()[i + 2];
        // Strong red with low blue is what separates gold from a washed-out sparkle: white passes
        // the red and green limits but fails on blue.
        gold += r > 200 && g > 120 && b < 130;
    }
    // At least 1153 of the 57600 pixels must be gold. The count gives a readable reason for a
    // failure, where the golden comparison after it covers the whole frame.
    EXPECT_GT(gold, 240 * 240 / 50) << "too few gold pixels: " << gold;
    EXPECT_TRUE(kestova::testing::MatchesGolden(frame, "tests/board/engine/golden/fx_hecheng_on_banner.png"));
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

// Headless play skips the pixels; a sprite's size, which placing pieces may read, stays the file's,
// and so do its name and rectangle. Sprites of one size may share a blank picture; sprites of two
// sizes, square or not, never do.
TEST(BoardTemplateSprites, SkippedPixelsKeepEverySpriteItsSize) {
    BoardTemplates decoded(ContentAssets::DefaultContentDir());
    const std::vector<std::string> names = {"Sprites/Blockers/Bottle_1.png", "Sprites/Blockers/Bottle_3.png",
                                            "Sprites/Edges/center.png",      "Sprites/UI/balloon_blue.png",
                                            "Sprites/UI/tutorial_arrow.png", "Sprites/UI/tutorial_hand.png"};
    std::vector<std::shared_ptr<engine::Sprite>> full;
    for (const std::string& name : names) {
        // The cast is unchecked, so the type asked for in Resolve must be the type cast to.
        auto sprite = std::static_pointer_cast<engine::Sprite>(decoded.Resolve(name, typeid(engine::Sprite)));
        ASSERT_TRUE(sprite && sprite->texture) << name;
        full.push_back(sprite);
    }
    BoardTemplates headless(ContentAssets::DefaultContentDir());
    // Set before this instance resolves anything, and on a separate instance, so the sprites
    // decoded above remain a true reference.
    headless.SkipSpritePixels(true);
    std::vector<std::shared_ptr<engine::Sprite>> blank;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto sprite =
            std::static_pointer_cast<engine::Sprite>(headless.Resolve(names[i], typeid(engine::Sprite)));
        ASSERT_TRUE(sprite && sprite->texture) << names[i];
        const engine::Sprite& want = *full[i];
        EXPECT_EQ(std::pair(sprite->texture->width(), sprite->texture->height()),
                  std::pair(want.texture->width(), want.texture->height()))
            << names[i];
        EXPECT_EQ(sprite->name, want.name);
        EXPECT_EQ(std::tuple(sprite->rect.x, sprite->rect.y, sprite->rect.width, sprite->rect.height),
                  std::tuple(want.rect.x, want.rect.y, want.rect.width, want.rect.height))
            << names[i];
        EXPECT_EQ(sprite->size(), want.size()) << names[i];
        blank.push_back(sprite);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Starting at i + 1 visits each of the 15 pairs once and avoids comparing a sprite with
        // itself.
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            // Both dimensions must agree: 64 by 32 and 32 by 64 are two sizes although their areas
            // match. Pairs of one size are left unchecked, since sharing is allowed but not
            // required.
            const bool sameSize = full[i]->texture->width() == full[j]->texture->width() &&
                                  full[i]->texture->height() == full[j]->texture->height();
            if (!sameSize) {
                EXPECT_NE(blank[i]->texture, blank[j]->texture) << names[i] << " " << names[j];
            }
        }
    }
    // Skipping pixels must not invent a blank sprite for a file that does not exist.
    EXPECT_EQ(headless.Resolve("Sprites/none.png", typeid(engine::Sprite)), nullptr);
}

}  // namespace
}  // namespace kestova
