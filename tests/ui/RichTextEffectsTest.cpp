/*
 * Checks what the rich text tags do to a label's mesh, from colour runs, gradients, lines and
 * links to wobbling characters and inline images. A test sets marked-up text, asks the label for
 * its mesh and compares vertices, which come four to a character, with the quads drawn by effects
 * after them. Colours and lines can be read straight from the mesh, while images are placed when
 * the world steps, so those tests call Step first. Expected positions are worked out from the same
 * mesh's characters and lines, which keeps the tests free of fixed font measurements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/TextMarkup.h"
#include "tests/ui/RichTextTestSupport.h"
#include "ui/TextEffects.h"

namespace kestova {
namespace {

using engine::ui::Color32;
using engine::ui::TextMesh;
using testing::Group;
using testing::RichTextScene;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
// Corner order within a character's quad. The quads that effects add for lines use another order,
// so these names don't fit them.
constexpr int TL = 0, TR = 1, BR = 2, BL = 3;

Color32 At(const TextMesh& m, int character, int corner) { return m.vertices[4 * character + corner].color; }
engine::Vec2 Pos(const TextMesh& m, int character, int corner) {
    return m.vertices[4 * character + corner].position;
}
// The mesh counts one character more than the text shows: "ab cd" has five here.
int Chars(const TextMesh& m) { return m.characterCount() - 1; }
// Quads after the characters': the lines effects drew.
int ExtraQuads(const TextMesh& m) { return static_cast<int>(m.vertices.size()) / 4 - Chars(m); }

// Blends in floating point and converts back once, so halves are rounded by the engine's own
// conversion and not by integer arithmetic here.
Color32 Mid(Color32 a, Color32 b) {
    return engine::ui::ToColor32(engine::Lerp(engine::ui::ToColor(a), engine::ui::ToColor(b), 0.5f));
}

// The blend follows a character's place in the run: with two characters the edge they share is at
// 1/2, so the right of a and the left of b have the same colour.
TEST(RichTextEffectsTest, TwoColoursShadeEachLineOfTheRunFromLeftToRight) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    label.SetText("<c=#ff0000,#0000ff>ab</c>");
    const TextMesh& m = label.textMesh();
    EXPECT_EQ(At(m, 0, TL), kRed);
    EXPECT_EQ(At(m, 0, BL), kRed);
    EXPECT_EQ(At(m, 0, TR), Mid(kRed, kBlue));
    EXPECT_EQ(At(m, 1, BL), Mid(kRed, kBlue));
    EXPECT_EQ(At(m, 1, TR), kBlue);
    EXPECT_EQ(At(m, 1, BR), kBlue);

    // Wrapped: each line starts again at the first colour and ends at the second.
    RichText& narrow = t.AddLabel({60, 200}, "narrow");
    narrow.SetText("<c=#ff0000,#0000ff>aaa bbb</c>");
    const TextMesh& w = narrow.textMesh();
    ASSERT_EQ(w.lines.size(), 2u);
    // The space after "aaa" is character 3 and belongs to the first line, so the second line
    // starts at 4.
    ASSERT_EQ(w.lines[1].startCharIdx, 4);
    EXPECT_EQ(At(w, 0, TL), kRed);
    EXPECT_EQ(At(w, 2, TR), kBlue);
    EXPECT_EQ(At(w, 4, TL), kRed);
    EXPECT_EQ(At(w, 6, TR), kBlue);
    // Character 5 is the second of three on its line, so its left edge is 1/3 of the way along.
    EXPECT_EQ(At(w, 5, TL), engine::ui::ToColor32(engine::Lerp(engine::Color{1, 0, 0, 1}, {0, 0, 1, 1}, 1.f / 3)));
}

TEST(RichTextEffectsTest, ShadingCountsTheEngineMarkupKeptInsideTheRun) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    // The run is a to the second b: five characters, the tag "<b>" counted, so b ends at c1.
    label.SetText("<c=#ff0000,#0000ff>a<b>b</b></c>");
    const TextMesh& m = label.textMesh();
    ASSERT_EQ(label.displayedText(), "a<b>b</b>");
    EXPECT_EQ(At(m, 0, TL), kRed);
    // In "a<b>b" the right edge of a is 1 of 5, not 1 of 2.
    EXPECT_EQ(At(m, 0, TR), engine::ui::ToColor32(engine::Lerp(engine::Color{1, 0, 0, 1}, {0, 0, 1, 1}, 1.f / 5)));
    // The second b is character 4, since the tag's three characters keep their places in the mesh.
    EXPECT_EQ(At(m, 4, BR), kBlue);
}

TEST(RichTextEffectsTest, GradientsNeedTwoColoursAndFillMissingCornersFromTheFirstTwo) {
    RichTextScene t;
    RichText& one = t.AddLabel({400, 100}, "one");
    one.SetText("<g=#ff0000>a</g>");
    const TextMesh& m1 = one.textMesh();
    // A single colour is not enough for a gradient, so the label's own white stays on all four
    // corners.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(At(m1, 0, c), kWhite);

    RichText& three = t.AddLabel({400, 100}, "three");
    three.SetText("<g=#ff0000,#00ff00,#0000ff>a</g>");
    const TextMesh& m3 = three.textMesh();
    EXPECT_EQ(At(m3, 0, TL), kRed);
    EXPECT_EQ(At(m3, 0, TR), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(m3, 0, BR), kBlue);
    // No fourth colour is given, so the bottom left falls back to the first one.
    EXPECT_EQ(At(m3, 0, BL), kRed);
}

TEST(RichTextEffectsTest, AnUnderlineWithoutColoursFollowsTheWordsAndBridgesTheSpace) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    label.SetText("<u><c=#ff0000>ab</c> <c=#0000ff>cd</c></u>");
    const TextMesh& m = label.textMesh();
    ASSERT_EQ(Chars(m), 5);
    // a, b, the gap, c, d.
    ASSERT_EQ(ExtraQuads(m), 5);
    // Effects append their quads behind the characters', so the first line quad starts here.
    const int first = 4 * Chars(m);
    // In these quads corner 0 is bottom left, corner 1 bottom right and corner 2 is on the top
    // edge.
    auto quad = [&](int q, int corner) { return m.vertices[first + 4 * q + corner]; };
    EXPECT_EQ(quad(0, 0).color, kRed);
    EXPECT_FLOAT_EQ(quad(0, 0).position.x, Pos(m, 0, BL).x);
    EXPECT_EQ(quad(2, 0).color, kRed);  // the gap takes the first word's last right colour
    EXPECT_EQ(quad(2, 1).color, kRed);
    EXPECT_FLOAT_EQ(quad(2, 0).position.x, Pos(m, 1, BR).x);
    // The space is character 2, so the bridge runs from the right of b (1) to the left of c (3),
    // leaving no break in the line.
    EXPECT_FLOAT_EQ(quad(2, 1).position.x, Pos(m, 3, BL).x);
    EXPECT_EQ(quad(3, 0).color, kBlue);
    EXPECT_FLOAT_EQ(quad(4, 1).position.x, Pos(m, 4, BR).x);
    // Under the line: from (top - height) / ppu + 1, two units thick.
    const float yMin = (m.lines[0].topY - m.lines[0].height) / label.pixelsPerUnit() + 1;
    EXPECT_FLOAT_EQ(quad(0, 0).position.y, yMin);
    EXPECT_FLOAT_EQ(quad(0, 2).position.y, yMin + 2);
}

TEST(RichTextEffectsTest, AStrikeIsOneBandThroughTheLineInItsOwnColours) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    label.SetText("<s=#ff0000,#0000ff>abc</s>");
    const TextMesh& m = label.textMesh();
    // With colours of its own the strike needs one quad for all three characters, where the
    // colourless underline above takes one for each piece.
    ASSERT_EQ(ExtraQuads(m), 1);
    const int q = 4 * Chars(m);
    // The lower edge lies 0.6 of the line's height below its top, and the band is four units thick
    // from there.
    const float yMin = (m.lines[0].topY - 0.6f * m.lines[0].height) / label.pixelsPerUnit();
    EXPECT_FLOAT_EQ(m.vertices[q].position.y, yMin);
    EXPECT_FLOAT_EQ(m.vertices[q + 2].position.y, yMin + 4);
    EXPECT_FLOAT_EQ(m.vertices[q].position.x, Pos(m, 0, BL).x);
    EXPECT_FLOAT_EQ(m.vertices[q + 1].position.x, Pos(m, 2, BR).x);
    EXPECT_EQ(m.vertices[q].color, kRed);
    EXPECT_EQ(m.vertices[q + 1].color, kBlue);
}

TEST(RichTextEffectsTest, ALinkOverTwoLinesHasTwoAreasAndAClickRaisesOnlyTheEvent) {
    RichTextScene t;
    RichText& label = t.AddLabel({60, 200});
    label.SetText("<a=shop>aaa bbb</a>");
    std::vector<std::string> clicked;
    // Records each event's text, so the later checks see both what was raised and how often.
    label.onLink().Subscribe(label, [&](const std::string& p) { clicked.push_back(p); });
    t.scene.Step();
    auto* link = label.gameObject().GetComponent<Link>();
    ASSERT_NE(link, nullptr);
    const TextMesh& m = label.textMesh();
    ASSERT_EQ(link->areas().size(), 2u);
    // Lines are walked from the last: the first area is the second line's.
    const engine::Rect& second = link->areas()[0];
    EXPECT_FLOAT_EQ(second.x, Pos(m, 4, BL).x);
    EXPECT_FLOAT_EQ(second.xMax(), Pos(m, 6, BR).x);
    EXPECT_FLOAT_EQ(second.yMax(), m.lines[1].topY / label.pixelsPerUnit());

    // A tap on the first line's word, in screen pixels.
    const engine::Rect& first = link->areas()[1];
    // Areas are in the label's local space, and a tap is in screen pixels. The point goes from
    // local to world and then through the canvas to the screen.
    engine::Vec3 world = label.transform().localToWorld().MultiplyPoint({first.center().x, first.center().y, 0});
    t.Tap(t.ui->CanvasToScreenSpace(world));
    EXPECT_EQ(clicked, std::vector<std::string>{"shop"});
    // Beside the text: nothing.
    engine::Vec3 beside = label.transform().localToWorld().MultiplyPoint({first.xMax() + 10, first.y - 40, 0});
    t.Tap(t.ui->CanvasToScreenSpace(beside));
    // The count is still one from the first tap, so the tap beside the text added nothing.
    EXPECT_EQ(clicked.size(), 1u);
}

TEST(RichTextEffectsTest, WobblyMovesEachCharacterBySineOfTimeAndIndex) {
    RichTextScene t;
    RichText& still = t.AddLabel({400, 100}, "still");
    still.SetText("ab");
    RichText& label = t.AddLabel({400, 100}, "wobbly");
    label.SetText("<w=2,0.5,3>ab</w>");
    // The resting height comes from a second label with the same size and letters but no tag. It
    // is read at the second character, whose index of 1 brings the density into the formula.
    const float base = still.textMesh().vertices[4 + TL].position.y;
    for (int frames : {10, 25}) {
        // The frames add up: the second round is checked after 35 frames, not 25.
        t.scene.RunFrames(frames);
        const float time = static_cast<float>(t.scene.time().time);
        const float y = label.textMesh().vertices[4 + TL].position.y;
        // The tag's values are speed 2, density 0.5 and magnitude 3, so character 1 is shifted by
        // 3 * sin(2 * time + 0.5).
        EXPECT_NEAR(y - base, 3 * std::sin(time * 2 + 0.5f * 1), 1e-4) << frames;
    }
    // An unreadable parameter takes the defaults.
    label.SetText("<w=abc>ab</w>");
    label.textMesh();
    auto* wobbly = label.gameObject().GetComponent<Wobbly>();
    EXPECT_FLOAT_EQ(wobbly->speed(), 3);
    EXPECT_FLOAT_EQ(wobbly->density(), 1);
    EXPECT_FLOAT_EQ(wobbly->magnitude(), 2);
}

TEST(RichTextEffectsTest, ALabelWithoutAlphaGetsNoParameterColoursUntilItsAlphaChanges) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    label.SetColor({1, 1, 1, 0});
    label.SetText("<c=#0000ff>a</c>");
    // At zero alpha the run keeps the label's own white, and the blue from the tag is not applied.
    EXPECT_EQ(At(label.textMesh(), 0, TL), (Color32{255, 255, 255, 0}));
    label.SetColor({1, 1, 1, 0.5f});
    // Once the alpha is 0.5 the tag's blue appears without setting the text again. The alpha still
    // comes from the label: 0.5 * 255 is 127.5, stored as 128.
    EXPECT_EQ(At(label.textMesh(), 0, TL), (Color32{0, 0, 255, 128}));
}

TEST(RichTextEffectsTest, TheInlineImageSitsOnItsPlaceholderWithItsSizeAndCornerAlphas) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    label.SetSpriteGroup(Group("", 1));
    label.SetColor({1, 1, 1, 0.6f});
    label.SetText("x <img> y");
    // The icon is placed during a step, so its object and size can't be checked before this.
    t.scene.Step();
    auto* emoji = label.gameObject().GetComponent<Emoji>();
    ASSERT_NE(emoji, nullptr);
    Emoticon* icon = emoji->icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->gameObject().activeSelf());
    EXPECT_EQ(icon->sprite(), label.GetSpriteGroup("")->sprites[0].asset);
    const TextMesh& m = label.textMesh();
    // The placeholder is character 2, after the x and the space, so its vertices start at 8.
    const engine::Vec2 bl = Pos(m, 2, BL), br = Pos(m, 2, BR);
    EXPECT_NEAR(br.x - bl.x, 20, 0.5f);  // as wide as the font size
    EXPECT_FLOAT_EQ(icon->rectTransform().sizeDelta().x, br.x - bl.x);
    // Height is compared with the width too, because the icon is square.
    EXPECT_FLOAT_EQ(icon->rectTransform().sizeDelta().y, br.x - bl.x);
    EXPECT_FLOAT_EQ(icon->rectTransform().anchoredPosition().x, bl.x);
    EXPECT_FLOAT_EQ(icon->rectTransform().anchoredPosition().y, bl.y - 2);
    // The placeholder shows nothing of its own; the icon takes its alphas corner by corner.
    EXPECT_EQ(m.vertices[8].uv, (engine::Vec2{0, 0}));
    EXPECT_LE(m.vertices[8 + BR].uv.x, 1.f / 256);
    // The label's alpha of 0.6 gives 0.6 * 255 = 153.
    EXPECT_EQ(icon->topLeft(), 153);
    EXPECT_EQ(icon->bottomRight(), 153);
    // Placed before drawing, so built in that same frame.
    ASSERT_EQ(icon->mesh().vertices.size(), 4u);
    for (const auto& v : icon->mesh().vertices) EXPECT_EQ(v.color.a, 153);
}

TEST(RichTextEffectsTest, ImageFramesStepAndBadGroupsOrFramesShowNoSprite) {
    RichTextScene t;
    RichText& label = t.AddLabel();
    label.SetSpriteGroup(Group("g", 2));
    label.SetText("<img=g,0,2,0>");
    // This first step already shows frame 0, which is why the list collected below starts at 1.
    t.scene.Step();
    auto* emoji = label.gameObject().GetComponent<Emoji>();
    ASSERT_NE(emoji, nullptr);
    const auto& sprites = label.GetSpriteGroup("g")->sprites;
    // Duration 0: one frame a step, 0, 1, 2, 0; frame 2 is past the group and keeps sprite 1.
    std::vector<int> frames;
    std::vector<const engine::Sprite*> shown;
    for (int k = 0; k < 4; ++k) {
        t.scene.Step();
        frames.push_back(emoji->spriteCurrentIndex());
        shown.push_back(emoji->icon()->sprite().get());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(shown, (std::vector<const engine::Sprite*>{sprites[1].asset.get(), sprites[1].asset.get(),
                                                         sprites[0].asset.get(), sprites[1].asset.get()}));

    // An unknown group or a negative frame still creates the icon but leaves it without a sprite.
    // Unreadable numbers are different: they fall back to the group's first sprite.
    for (const char* text : {"<img=missing>", "<img=,-1>", "<img=g,-1>", "<img=g,x,y,z>"}) {
        SCOPED_TRACE(text);
        RichText& other = t.AddLabel({400, 100}, text);
        other.SetSpriteGroup(Group("g", 2));
        other.SetText(text);
        t.scene.Step();
        auto* e = other.gameObject().GetComponent<Emoji>();
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->icon(), nullptr);
        if (std::string(text) == "<img=g,x,y,z>") {
            EXPECT_EQ(e->icon()->sprite(), sprites.empty() ? nullptr : other.GetSpriteGroup("g")->sprites[0].asset);
        } else {
            EXPECT_EQ(e->icon()->sprite(), nullptr);
        }
    }
}

TEST(RichTextEffectsTest, HugeSizesAreCutAndEffectsStayInsideAShrunkenMesh) {
    RichTextScene t;
    RichText& label = t.AddLabel({2000, 2000});
    label.SetText("<size=100000>A</size>");
    const TextMesh& m = label.textMesh();
    // The requested size is cut before layout, so the line's height stays bounded; the next check
    // makes sure that it is still large and not reset to a normal size.
    EXPECT_LE(m.lines[0].height, 2 * engine::ui::kMaxMarkupSize);
    EXPECT_GT(m.lines[0].height, 100);

    // An effect whose range is past the mesh it is handed reads and writes nothing.
    RichText& small = t.AddLabel({400, 100}, "small");
    small.SetText("<c=#ff0000>abcdef</c><u>gh</u>");
    // A copy, so the effects can be run on a cut mesh without touching the label's own.
    TextMesh shrunk = small.textMesh();
    // Eight vertices leave two characters. The colour run covers characters 0 to 5 and so passes
    // the end, while the underline starts at 6 and lies wholly outside.
    shrunk.vertices.resize(8);
    // Runs the effects by hand, since the label would hand them its full mesh. The underline must
    // not append quads either, so the size stays at 8.
    for (const auto& e : small.usedEffects()) e->ModifyMesh(shrunk);
    EXPECT_EQ(shrunk.vertices.size(), 8u);
}

TEST(RichTextEffectsTest, EveryWorldShowsItsOwnInlineImagesAndADestroyedImageLeavesTheQueue) {
    // Both worlds are alive at once, so images queued in one must not be lost to or drained by the
    // other.
    RichTextScene first;
    RichTextScene second;
    RichText& a = first.AddLabel();
    RichText& b = second.AddLabel();
    a.SetSpriteGroup(Group("", 1));
    b.SetSpriteGroup(Group("", 1));
    a.SetText("<img>");
    b.SetText("<img>");
    first.scene.Step();
    second.scene.Step();
    EXPECT_TRUE(a.gameObject().GetComponent<Emoji>()->icon()->gameObject().activeSelf());
    EXPECT_TRUE(b.gameObject().GetComponent<Emoji>()->icon()->gameObject().activeSelf());

    // Queued during a fill, then destroyed before the queue drains: it is left out.
    a.SetText("<img=,0> ");
    // Called for its effect, not its result: the fill puts the image in the queue, and with no
    // step taken it is still waiting there.
    a.textMesh();
    InlineImageQueue* queue = InlineImageQueue::For(first.scene.world());
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->size(), 1);
    first.scene.world().Destroy(a.gameObject());
    first.scene.Step();
    // The step drains the queue after the label has been destroyed, so the entry must already be
    // gone or be dropped without using the dead image.
    EXPECT_EQ(queue->size(), 0);
}

}  // namespace
}  // namespace kestova
