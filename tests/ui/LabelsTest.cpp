/*
 * Checks countdown labels, greying, mesh modifiers and scroll centring on objects built by the
 * toolkit fixture. The countdown tests move the device clock and the frames together and compare
 * the shown text second by second. The greying tests switch grey on and off and expect the earlier
 * colours and materials back. The mesh tests read vertices only after a Step, and the last test
 * follows a scroll position through its delay and its movement.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/TransformExtension.h"
#include "tests/ui/ToolkitFixture.h"
#include "ui/MeshModifiers.h"
#include "ui/UILabel.h"
#include "ui/UIRemainLabel.h"

namespace kestova {
namespace {

class LabelsTest : public testing::ToolkitFixture {
protected:
    // Puts a table with the single key ui_days in the cache, so the wording of day counts is fixed
    // by the test.
    void SetUp() override {
        LocalizationCache::Get()._instances["NormalRegions"] =
            std::make_shared<LocalizationHelper>(R"({"ui_days": "{0} days"})");
    }
    engine::ui::Text& MakeText(const std::string& name) {
        engine::GameObject& go = Rect(MakeScreen("Screen"), name, {0, 0}, {400, 100});
        return go.AddComponent<engine::ui::Text>();
    }
    // One second of frames, the device clock moving with them.
    void Second() {
        // The clock moves before each Step, so a frame already sees the new time and a label gets
        // matching readings from the clock and from the frames.
        for (int i = 0; i < 60; ++i) {
            hw.clock().Advance(engine::TimeSpan::FromSeconds(1.0 / 60));
            Step();
        }
    }
};

TEST_F(LabelsTest, CountdownsShowTheirSpanAndTickOncePerSecond) {
    // Part days round up: 26 h is 1.08 days and reads "2 days", and a second later it still does.
    // Hours appear only when there are some, so 90 s is "01:30" but 3 h is "03:00:00". Zero and
    // negative spans both read "00:00".
    const struct {
        double seconds;
        const char* first;
        const char* second;  // a second later
    } cases[] = {{90, "01:30", "01:29"},
                 {3 * 3600, "03:00:00", "02:59:59"},
                 {26 * 3600, "2 days", "2 days"},
                 {0, "00:00", "00:00"},
                 {-30, "00:00", "00:00"}};
    for (const auto& c : cases) {
        engine::ui::Text& text = MakeText("Remain");
        auto& label = text.gameObject().AddComponent<UIRemainLabel>();
        int done = 0;
        label.SetString(engine::TimeSpan::FromSeconds(c.seconds), [&done] { ++done; });
        EXPECT_EQ(text.text(), c.first) << c.seconds;
        Second();
        EXPECT_EQ(text.text(), c.second) << c.seconds;
        // A span of zero or less counts as finished straight away, so its action has run by the
        // end of the first second; the longer spans are still counting.
        EXPECT_EQ(done, c.seconds <= 0 ? 1 : 0) << c.seconds;
        // Two more seconds give a finished countdown the chance to fire again, which it must not
        // do.
        Second();
        Second();
        EXPECT_EQ(done, c.seconds <= 0 ? 1 : 0) << "the done action runs once";
        world().Destroy(text.gameObject());
        Step();
    }
}

TEST_F(LabelsTest, ANewCountdownCancelsTheOldAndADoneActionMayStartTheNext) {
    engine::ui::Text& text = MakeText("Remain");
    auto& label = text.gameObject().AddComponent<UIRemainLabel>();
    int first = 0, second = 0;
    label.SetString(engine::TimeSpan::FromSeconds(2), [&first] { ++first; });
    // The action calls SetString on the label that is running it, so the label must cope with its
    // countdown being replaced in the middle of the callback. The inner call passes an empty
    // action, which has to be accepted too.
    label.SetString(engine::TimeSpan::FromSeconds(1), [&] {
        ++second;
        label.SetString(engine::TimeSpan::FromSeconds(5), {});
    });
    // Three seconds go past the 2 s at which the replaced countdown would have ended.
    for (int i = 0; i < 3; ++i) Second();
    EXPECT_EQ(first, 0) << "replaced countdowns never finish";
    EXPECT_EQ(second, 1);
    // The next one started within a frame of the 1 s one ending, about 1 s in.
    const std::string atThree = text.text();
    // About 2 of the 5 seconds are gone, which leaves "00:03", or "00:04" if the second tick is
    // still a frame away. The next check therefore depends on which one was seen.
    EXPECT_TRUE(atThree == "00:03" || atThree == "00:04") << atThree;
    Second();
    EXPECT_EQ(text.text(), atThree == "00:04" ? "00:03" : "00:02") << "the next countdown keeps counting";
    // Setting plain text must also stop the running countdown, or its next tick would overwrite
    // "Ready".
    label.SetString("Ready");
    Second();
    EXPECT_EQ(text.text(), "Ready");
}

TEST_F(LabelsTest, GreyLabelsRestoreTheirFirstColour) {
    engine::ui::Text& text = MakeText("Label");
    text.SetColor({0.2f, 0.4f, 0.6f, 1});
    auto& outline = text.gameObject().AddComponent<engine::ui::Outline>();
    // The colour is captured when the label is added, so {0.2, 0.4, 0.6} is what comes back when
    // grey is switched off, not the red set afterwards.
    auto& label = text.gameObject().AddComponent<UILabel>();
    text.SetColor({1, 0, 0, 1});  // set after the first capture: overwritten
    label.SetGray(true);
    EXPECT_EQ(text.color(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(outline.enabled());
    label.SetGray(false);
    EXPECT_EQ(text.color(), (engine::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_TRUE(outline.enabled());
}

TEST_F(LabelsTest, GreyingReachesInactivePartsAndWorksWithoutTheMaterial) {
    engine::GameObject& screen = MakeScreen("Screen");
    engine::GameObject& button = Rect(screen, "Button", {0, 0}, {200, 80});
    auto& image = button.AddComponent<engine::ui::Image>();
    engine::GameObject& hidden = Rect(button, "Hidden", {0, 0}, {10, 10});
    auto& hiddenImage = hidden.AddComponent<engine::ui::Image>();
    engine::GameObject& textObject = Rect(hidden, "Text", {0, 0}, {10, 10});
    auto& text = textObject.AddComponent<engine::ui::Text>();
    text.SetColor({0, 1, 0, 1});
    auto& label = textObject.AddComponent<UIGrayLabel>();
    label.gray_color = {0.3f, 0.3f, 0.3f, 1};
    // Hides the object before greying, with the text one level deeper, so the walk from the button
    // has to go through an inactive parent to reach both.
    hidden.SetActive(false);
    auto& sprite = hw.Create("Sprite", button).AddComponent<engine::SpriteRenderer>();

    TransformExtension::SetGrayTransform(&button.transform(), true);
    ASSERT_NE(image.material(), nullptr);
    EXPECT_TRUE(image.material()->desaturate);
    // The parts share one material instance rather than getting a copy each; the sprite check
    // below compares the same pointer.
    EXPECT_EQ(hiddenImage.material(), image.material()) << "inactive parts too";
    EXPECT_EQ(sprite.sharedMaterial.get(), image.material().get());
    EXPECT_EQ(text.color(), label.gray_color);
    TransformExtension::SetGrayTransform(&button.transform(), false);
    EXPECT_EQ(image.material(), nullptr);
    EXPECT_EQ(sprite.sharedMaterial.get(), nullptr);
    EXPECT_EQ(text.color(), (engine::Color{0, 1, 0, 1}));

    // A source that returns null stands for a missing grey material. Label colours do not come
    // from the material, so they must change even then.
    TransformExtension::SetGrayMaterialSource([] { return std::shared_ptr<engine::Material>(); });
    TransformExtension::SetGrayTransform(&button.transform(), true);
    EXPECT_EQ(image.material(), nullptr) << "without the material images stay as they are";
    EXPECT_EQ(text.color(), label.gray_color) << "labels still grey";
    // A null root must be ignored; the check is simply that the call returns.
    TransformExtension::SetGrayTransform(nullptr, true);
}

TEST_F(LabelsTest, MeshEffectsStayFiniteOnFlatAndEmptyRectangles) {
    engine::GameObject& screen = MakeScreen("Screen");
    // A flat quad takes the bottom colour.
    engine::GameObject& flat = Rect(screen, "Flat", {0, 0}, {100, 0});
    // With a height of 0, a vertex's position between bottom and top would be a division by zero,
    // so a fixed result is needed: pure bottom colour.
    flat.AddComponent<engine::ui::Image>();
    auto& gradient = flat.AddComponent<UIGradient>();
    gradient.topColor = {1, 0, 0, 1};
    gradient.bottomColor = {0, 0, 1, 1};
    // A tall one carries the whole gradient.
    engine::GameObject& tall = Rect(screen, "Tall", {0, 0}, {100, 50});
    tall.AddComponent<engine::ui::Image>();
    auto& tallGradient = tall.AddComponent<UIGradient>();
    tallGradient.topColor = {1, 0, 0, 1};
    tallGradient.bottomColor = {0, 0, 1, 1};
    // A zero-width rectangle is not bent.
    engine::GameObject& thin = Rect(screen, "Thin", {0, 0}, {0, 40});
    // The width of 0 raises the same division problem along the curve, and the vertices must stay
    // finite.
    thin.AddComponent<engine::ui::Image>();
    thin.AddComponent<UICurved>().curveForText = engine::AnimationCurve({{0, 1}, {1, 1}});
    engine::GameObject& bent = Rect(screen, "Bent", {0, 0}, {100, 40});
    bent.AddComponent<engine::ui::Image>();
    // A constant 0.5 lifts the whole quad by half its height of 40: corners at -20 and 20 move to
    // 0 and 40.
    bent.AddComponent<UICurved>().curveForText = engine::AnimationCurve({{0, 0.5f}, {1, 0.5f}});
    engine::GameObject& mirrored = Rect(screen, "Mirror", {0, 0}, {100, 40});
    auto& mirrorImage = mirrored.AddComponent<engine::ui::Image>();
    auto& flip = mirrored.AddComponent<UIFlippable>();
    // The meshes are read after a frame, once the modifiers have been applied to them.
    Step();

    for (const auto& v : flat.GetComponent<engine::ui::Image>()->mesh().vertices) {
        EXPECT_EQ(v.color.b, 255);
        EXPECT_EQ(v.color.r, 0);
    }
    int tops = 0;
    // Only the two upper corners of the quad carry the full top colour.
    for (const auto& v : tall.GetComponent<engine::ui::Image>()->mesh().vertices)
        if (v.color.r == 255) ++tops;
    EXPECT_EQ(tops, 2);
    for (const auto& v : thin.GetComponent<engine::ui::Image>()->mesh().vertices) EXPECT_TRUE(std::isfinite(v.position.y));
    for (const auto& v : bent.GetComponent<engine::ui::Image>()->mesh().vertices) {
        EXPECT_TRUE(v.position.y == 40 || v.position.y == 0) << "raised by half its height: " << v.position.y;
    }
    const float before = mirrorImage.mesh().vertices[0].position.x;
    flip.SetHorizontal(true);
    Step();
    // The quad is mirrored about x = 0, so the same vertex changes sign.
    EXPECT_FLOAT_EQ(mirrorImage.mesh().vertices[0].position.x, -before);
}

TEST_F(LabelsTest, CentringScrollsTheViewTowardsTheItem) {
    engine::GameObject& screen = MakeScreen("Screen");
    engine::GameObject& view = Rect(screen, "View", {0, 0}, {400, 200});
    auto& scroll = view.AddComponent<engine::ui::ScrollRect>();
    scroll.vertical = false;
    scroll.movementType = engine::ui::ScrollRect::MovementType::Clamped;
    engine::GameObject& content = Rect(view, "Content", {0, 0}, {2000, 200});
    auto* contentRect = content.GetComponent<engine::ui::RectTransform>();
    // data() is copied into d, so the new anchors and pivot take effect only through SetData.
    engine::ui::RectData d = contentRect->data();
    d.anchorMin = d.anchorMax = d.pivot = {0, 0.5f};
    d.anchoredPosition = {-200, 0};
    contentRect->SetData(d);
    scroll.content = engine::Handle<engine::ui::RectTransform>(*contentRect);
    engine::GameObject& item = Rect(content, "Item", {1500, 0}, {100, 100});
    Step();
    // Starts from the left end, so the later movement is measured from 0.
    scroll.SetHorizontalNormalizedPosition(0);
    TransformExtension::CenterToSelected(item.GetComponent<engine::ui::RectTransform>(), 0.2f);
    RunSeconds(0.05);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 0, 1e-3f) << "waits 0.1 s";
    RunSeconds(0.4);
    // The waiting time of 0.1 s and the 0.2 s of movement are over after 0.45 s. The expected
    // value is the item's x plus its width over the content width: 1600 / 2000 = 0.8.
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), (1500.f + 100) / 2000, 1e-2f);
    TransformExtension::CenterToSelected(nullptr, 0.2f);
}

}  // namespace
}  // namespace kestova
