/*
 * Checks that component fields written as JSON reach live components, and that copies made from
 * one template do not share burst lists. Each test parses a template, instantiates it into the
 * headless world of a RenderTestScene and reads the fields back from the components. The first
 * test also captures the object into JSON again. Sprite names are resolved through the default
 * component registry, which is shared state, so the resolver must be set before parsing and taken
 * out afterwards.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Template.h"
#include "engine/render/ArmatureAnimation.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/LinearMover.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderTestScene.h"

namespace kestova::testing {
namespace {

// Hands out one sprite for every sprite name.
class SpriteResolver : public engine::AssetResolver {
public:
    std::shared_ptr<engine::Sprite> sprite = SolidSprite(10, 10);
    // The path is ignored and only the type decides: a request for a Sprite gets the shared
    // sprite, a request for another type gets null. Tests can therefore compare asset pointers
    // without any picture files.
    std::shared_ptr<void> Resolve(std::string_view, std::type_index type) const override {
        return type == typeid(engine::Sprite) ? sprite : nullptr;
    }
};

TEST(TemplateFields, DrawingComponentsComeFromTemplates) {
    RenderTestScene s;
    SpriteResolver resolver;
    engine::ComponentRegistry::Default().SetAssetResolver(&resolver);
    // Clears the registry's pointer on every way out, including the early return of a failed
    // ASSERT. It is declared after the resolver, so it is destroyed first and the registry is
    // never left pointing at a dead object.
    struct Unset {
        ~Unset() { engine::ComponentRegistry::Default().SetAssetResolver(nullptr); }
    } unset;
    const auto t = engine::Template::Parse(R"({
        "name": "Effect", "components": [
          {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/star.png", "sortingOrder": 265,
                                                "maskInteraction": 1, "color": [1, 0, 0, 0.5]}},
          {"type": "ParticleSystem", "fields": {"looping": false, "bursts": [{"time": 0, "count": 6}],
                                                "startSpeedMin": 1, "startSpeedMax": 1, "duration": 0.8,
                                                "startColor": [1, 0.5, 0], "shapeRadius": 0.4,
                                                "gravity": [0, -3], "endSizeScale": 2.5, "sprite": "Sprites/glow.png",
                                                "blend": 1}},
          {"type": "LinearMover", "fields": {"velocity": [-22, 0, 0], "startDelay": 0.2}},
          {"type": "LineRenderer", "fields": {"useWorldSpace": false, "positions": [[0, 0, 0], [0, 0]],
                                              "startWidth": 0.3, "texture": null}},
          {"type": "ArmatureAnimation", "fields": {"clips": [{"name": "Down", "length": 0.5, "playTimes": 2,
                                                              "frames": ["Sprites/a.png"]}]}}]})",
                                           "Effect.prefab");
    ASSERT_TRUE(t);
    engine::GameObject& effect = engine::Instantiate(s.scene.world(), *t);
    auto* sprite = effect.GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite.asset, resolver.sprite);
    EXPECT_EQ(sprite->sprite.path, "Sprites/star.png");
    EXPECT_EQ(sprite->sortingOrder, 265);
    // The template gives the enum as a plain number, here 1.
    EXPECT_EQ(sprite->maskInteraction, engine::SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(sprite->color, (engine::Color{1, 0, 0, 0.5f}));
    auto* particles = effect.GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    ASSERT_EQ(particles->bursts.size(), 1u);
    EXPECT_EQ(particles->bursts[0].count, 6);
    EXPECT_FLOAT_EQ(particles->duration, 0.8f);
    // The template lists only three numbers for this colour; alpha is filled in as 1.
    EXPECT_EQ(particles->startColor, (engine::Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(particles->shapeRadius, 0.4f);
    EXPECT_EQ(particles->gravity, (engine::Vec2{0, -3}));
    EXPECT_FLOAT_EQ(particles->endSizeScale, 2.5f);
    EXPECT_EQ(particles->sprite.asset, resolver.sprite);
    EXPECT_EQ(particles->blend, engine::BlendMode::Additive);
    auto* mover = effect.GetComponent<engine::LinearMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->velocity, (engine::Vec3{-22, 0, 0}));
    EXPECT_FLOAT_EQ(mover->startDelay, 0.2f);
    auto* line = effect.GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->useWorldSpace);
    // The second point has two numbers instead of three and must still count as a point.
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_FLOAT_EQ(line->startWidth, 0.3f);
    auto* armature = effect.GetComponent<engine::ArmatureAnimation>();
    ASSERT_NE(armature, nullptr);
    // A length of 0.5 played 2 times gives 1.0.
    EXPECT_FLOAT_EQ(armature->TotalTime("Down"), 1.0f);
    ASSERT_EQ(armature->clips[0].frames.size(), 1u);
    EXPECT_EQ(armature->clips[0].frames[0].asset, resolver.sprite);

    // Captured back, the fields keep their names and values.
    const auto json = engine::Template::FromObject(effect).ToJson();
    // Components are captured in template order: index 0 is the SpriteRenderer, index 1 the
    // ParticleSystem.
    EXPECT_EQ(json["components"][1]["fields"]["bursts"][0]["count"], 6);
    EXPECT_EQ(json["components"][0]["fields"]["sprite"], "Sprites/star.png");
}

// Bursts are read from the template once; each copy then owns its list, which playing sorts in place.
TEST(TemplateFields, EveryCopyStartsFromTheTemplatesBursts) {
    RenderTestScene s;
    const auto t = engine::Template::Parse(R"({
        "name": "Sparks", "components": [
          {"type": "ParticleSystem", "fields": {"duration": 2, "startLifetimeMin": 5, "startLifetimeMax": 5,
                                                "bursts": [{"time": 1, "count": 3}, {"time": 0, "count": 2}]}}]})",
                                           "Sparks.prefab");
    ASSERT_TRUE(t);
    for (int copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE(copy);
        auto* ps = engine::Instantiate(s.scene.world(), *t).GetComponent<engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        ASSERT_EQ(ps->bursts.size(), 2u);
        EXPECT_EQ(ps->bursts[0].count, 2);  // put in time order when it started playing
        EXPECT_EQ(ps->bursts[1].count, 3);
        ps->Advance(0);
        // At time 0 only the burst of 2 is due.
        EXPECT_EQ(ps->particles().size(), 2u);
        ps->Advance(1);
        // Time 1 brings the burst of 3, and the first 2 particles still live because lifetimes are
        // fixed at 5: 2 + 3 = 5.
        EXPECT_EQ(ps->particles().size(), 5u);
        // What one copy does to its list stays with it.
        ps->bursts[0].count = 40;
        // If the list were shared, the next copy would fail the checks above, finding 3 bursts
        // instead of 2.
        ps->bursts.push_back({0.5f, 7});
    }
}

}  // namespace
}  // namespace kestova::testing
