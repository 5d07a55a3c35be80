/*
 * Sends UpdateSortingLayer to a small object tree and checks which sorting order each renderer and
 * SortingLayerTarget receives. The object holding SortingSprite gets one less than the order sent,
 * and the active objects below it are numbered upward from that order, children before parents.
 * Components on one object share a number.
 */
#include <gtest/gtest.h>

#include "board/model/SortingSprite.h"
#include "engine/core/GameObject.h"
#include "engine/render/ArmatureAnimation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

TEST(SortingSprite, NestedRenderersDrawAboveTheirBaseInHierarchyOrder) {
    kestova::testing::HeadlessWorld headless;
    auto& piece = headless.Create("piece");
    piece.AddComponent<SortingSprite>();
    auto& own = piece.AddComponent<engine::SpriteRenderer>();
    auto& a = headless.Create("a", piece);
    auto& aRenderer = a.AddComponent<engine::SpriteRenderer>();
    auto& a1 = headless.Create("a1", a);
    auto& a1Renderer = a1.AddComponent<engine::SpriteRenderer>();
    auto& b = headless.Create("b", piece);
    auto& bRenderer = b.AddComponent<engine::SpriteRenderer>();
    auto& hidden = headless.Create("hidden", piece);
    auto& hiddenRenderer = hidden.AddComponent<engine::SpriteRenderer>();
    hidden.SetActive(false);

    // Not a renderer, so it can only get its number through UpdateLayer.
    struct Canvas : engine::Component, SortingLayerTarget {
        int order = 0;
        void UpdateLayer(int sortingOrder) override { order = sortingOrder; }
    };
    auto& canvas = b.AddComponent<Canvas>();

    piece.SendMessage("UpdateSortingLayer", 200);
    EXPECT_EQ(own.sortingOrder, 199);
    EXPECT_EQ(a1Renderer.sortingOrder, 200);  // post-order: a1, a, b, hidden
    EXPECT_EQ(aRenderer.sortingOrder, 201);
    EXPECT_EQ(bRenderer.sortingOrder, 202);
    // The canvas sits on b and takes b's number, without using up one of its own.
    EXPECT_EQ(canvas.order, 202);
    // Counted in turn it would have been 203; the 0 shows that it was not written.
    EXPECT_EQ(hiddenRenderer.sortingOrder, 0) << "inactive parts are left alone";
}

TEST(SortingSprite, RenderersOfEveryKindTakeTheOrderEachTimeItIsSpread) {
    kestova::testing::HeadlessWorld headless;
    auto& piece = headless.Create("piece");
    piece.AddComponent<SortingSprite>();
    // A renderer of a type of its own, and one that is also a widget: each is found through its casts.
    struct Glow : engine::SpriteRenderer {};
    // Reached in two ways, as a renderer through sortingOrder and as a target through UpdateLayer;
    // both must arrive at the same number.
    struct Badge : engine::SpriteRenderer, SortingLayerTarget {
        int order = 0;
        void UpdateLayer(int sortingOrder) override { order = sortingOrder; }
    };
    auto& glow = piece.AddComponent<Glow>();
    auto& part = headless.Create("part", piece);
    auto& particles = part.AddComponent<engine::ParticleSystem>();
    auto& armature = part.AddComponent<engine::ArmatureAnimation>();
    auto& badge = part.AddComponent<Badge>();

    // Twice: the second spread finds the types already known.
    for (int order : {100, 300}) {
        // The second pass must overwrite, not add: glow goes from 99 to 299, and the three
        // components on part from 100 to 300.
        piece.SendMessage("UpdateSortingLayer", order);
        EXPECT_EQ(glow.sortingOrder, order - 1);
        EXPECT_EQ(particles.sortingOrder, order);
        EXPECT_EQ(armature.sortingOrder, order);
        EXPECT_EQ(badge.sortingOrder, order);
        EXPECT_EQ(badge.order, order);
    }
}

}  // namespace
}  // namespace kestova
