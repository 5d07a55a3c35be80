#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/render/ArmatureAnimation.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderTestScene.h"

namespace kestova::testing {
namespace {

// Hands out one sprite for every sprite name.
class SpriteResolver : public engine::AssetResolver {
public:
    std::shared_ptr<engine::Sprite> sprite = SolidSprite(10, 10);
    std::shared_ptr<void> Resolve(std::string_view, std::type_index type) const override {
        return type == typeid(engine::Sprite) ? sprite : nullptr;
    }
};

TEST(TemplateFields, DrawingComponentsComeFromTemplates) {
    RenderTestScene s;
    SpriteResolver resolver;
    engine::ComponentRegistry::Default().SetAssetResolver(&resolver);
    struct Unset {
        ~Unset() { engine::ComponentRegistry::Default().SetAssetResolver(nullptr); }
    } unset;
    const auto t = engine::Template::Parse(R"({
        "name": "Effect", "components": [
          {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/star.png", "sortingOrder": 265,
                                                "maskInteraction": 1, "color": [1, 0, 0, 0.5]}},
          {"type": "ParticleSystem", "fields": {"looping": false, "bursts": [{"time": 0, "count": 6}],
                                                "startSpeedMin": 1, "startSpeedMax": 1}},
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
    EXPECT_EQ(sprite->maskInteraction, engine::SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(sprite->color, (engine::Color{1, 0, 0, 0.5f}));
    auto* particles = effect.GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    ASSERT_EQ(particles->bursts.size(), 1u);
    EXPECT_EQ(particles->bursts[0].count, 6);
    auto* armature = effect.GetComponent<engine::ArmatureAnimation>();
    ASSERT_NE(armature, nullptr);
    EXPECT_FLOAT_EQ(armature->TotalTime("Down"), 1.0f);
    ASSERT_EQ(armature->clips[0].frames.size(), 1u);
    EXPECT_EQ(armature->clips[0].frames[0].asset, resolver.sprite);

    // Captured back, the fields keep their names and values.
    const auto json = engine::Template::FromObject(effect).ToJson();
    EXPECT_EQ(json["components"][1]["fields"]["bursts"][0]["count"], 6);
    EXPECT_EQ(json["components"][0]["fields"]["sprite"], "Sprites/star.png");
}

}  // namespace
}  // namespace kestova::testing
