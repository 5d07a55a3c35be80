/*
 * Checks two pieces that need no scene: the text editing behind an input field, and the effects
 * that rewrite a mesh's vertices. The edit calls return whether the text changed, not whether the
 * key was handled. The editing test is one running sequence, so each step starts from the text and
 * caret the last one left.
 */
#include <gtest/gtest.h>

#include "engine/ui/InputText.h"
#include "engine/ui/MeshEffects.h"

namespace engine::ui {
namespace {

TEST(InputTextTest, TypingRespectsTheCharacterLimitAndCaret) {
    InputText t;
    EXPECT_FALSE(t.SetCharacterLimit(5));  // nothing to cut yet
    // The limit counts characters, not bytes: "héllo" is five characters in six bytes. What does
    // not fit is cut and the rest goes in.
    EXPECT_TRUE(t.Insert("héllo world"));
    EXPECT_EQ(t.text(), "héllo");
    EXPECT_FALSE(t.Insert("x"));
    EXPECT_EQ(t.caret(), 5);
    t.Key(EditKey::Home);
    t.Key(EditKey::Right);
    EXPECT_TRUE(t.Key(EditKey::Delete));  // the é, a two-byte character
    EXPECT_EQ(t.text(), "hllo");
    // The line break is dropped, and the "e" goes in at the caret, after the "h".
    EXPECT_TRUE(t.Insert("e\n"));
    EXPECT_EQ(t.text(), "hello");
    // False because only the caret moved, from 2 to 1; the Backspace below then removes the "h".
    EXPECT_FALSE(t.Key(EditKey::Left));
    EXPECT_TRUE(t.Key(EditKey::Backspace));
    EXPECT_EQ(t.text(), "ello");
    t.Key(EditKey::Home);
    EXPECT_FALSE(t.Key(EditKey::Backspace));
    EXPECT_TRUE(t.SetCharacterLimit(2));
    EXPECT_EQ(t.text(), "el");
    EXPECT_FALSE(t.SetText("el"));
    EXPECT_TRUE(t.SetText(""));
}

// Corners run top left, top right, bottom right, bottom left. The half alpha shows whether an
// effect keeps the graphic's own.
UiMesh Square() {
    UiMesh m;
    Color32 c{255, 255, 255, 128};
    m.AddQuad({{0, 10}, c, {}}, {{10, 10}, c, {}}, {{10, 0}, c, {}}, {{0, 0}, c, {}});
    return m;
}

TEST(MeshEffectsTest, ShadowAndOutlineDrawCopiesBeneath) {
    UiMesh m = Square();
    ApplyShadow(m, {0, 0, 0, 1}, {2, -2}, true);
    ASSERT_EQ(m.vertices.size(), 8u);
    ASSERT_EQ(m.indices.size(), 12u);
    EXPECT_EQ(m.vertices[0].position, (Vec2{2, 8}));
    EXPECT_EQ(m.vertices[0].color, (Color32{0, 0, 0, 128}));
    EXPECT_EQ(m.vertices[4].position, (Vec2{0, 10}));  // the original comes last, on top
    EXPECT_EQ(m.indices[6], 4);

    UiMesh o = Square();
    ApplyOutline(o, {1, 0, 0, 1}, {1, 1}, false);
    // Four shifted copies and the original make 5 * 4 vertices. With the last argument false the
    // colour's full alpha is used, not the square's 128.
    EXPECT_EQ(o.vertices.size(), 20u);
    EXPECT_EQ(o.vertices[0].color, (Color32{255, 0, 0, 255}));
}

TEST(MeshEffectsTest, GradientRunsFromTopToBottomAndSurvivesFlatMeshes) {
    UiMesh m = Square();
    ApplyGradient(m, {1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_EQ(m.vertices[0].color, (Color32{255, 0, 0, 128}));
    EXPECT_EQ(m.vertices[3].color, (Color32{0, 0, 255, 128}));

    // All corners share one y, so the height is 0 and cannot be divided by; the top colour is
    // expected.
    UiMesh flat;
    Color32 c{};
    flat.AddQuad({{0, 0}, c, {}}, {{1, 0}, c, {}}, {{1, 0}, c, {}}, {{0, 0}, c, {}});
    ApplyGradient(flat, {1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_EQ(flat.vertices[0].color, (Color32{255, 0, 0, 255}));
}

}  // namespace
}  // namespace engine::ui
