/*
 * Checks shipped content against the code that uses it: prefabs are instantiated and searched for
 * the child paths the code addresses, booster icons are looked up by their built names, and a
 * message box is drawn offscreen and compared with a stored image. The first two tests run on the
 * toolkit fixture and need its content to be loaded. The golden test builds its own world,
 * renderer and toolkit, so it resets the singletons and bundles around its run.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/SdlBackend.h"
#include "engine/ui/Text.h"
#include "framework/SceneEffects.h"
#include "tests/support/ImageCompare.h"
#include "tests/ui/ToolkitFixture.h"
#include "ui/BackgroundHelper.h"
#include "ui/BundleSprites.h"
#include "ui/CommonAssets.h"
#include "ui/MessageBoxScene.h"
#include "ui/Toolkit.h"

namespace kestova {
namespace {

class ContentTest : public testing::ToolkitFixture {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so missing content is reported here
    // once instead of as a string of null prefabs and sprites.
    void SetUp() override { ASSERT_TRUE(contentLoaded); }
};

TEST_F(ContentTest, EveryShippedTemplateIsMadeWithThePathsTheCodeAddresses) {
    const struct {
        const char* name;
        std::vector<std::string> paths;
    } templates[] = {
        {"Scenes/MessageBoxScene.prefab",
         {MessageBoxScene::kTitle, MessageBoxScene::kDesc, MessageBoxScene::kButtons,
          MessageBoxScene::kRightTop, MessageBoxScene::kContent}},
        {"btn_popup_ok.prefab", {"label"}},
        {"btn_popup_cancel.prefab", {"label"}},
        {"btn_popup_close.prefab", {"label"}},
        {"ui_effect_prefab", {"Camera"}},
        {"booster_piao_ui", {"icon", "number"}},
        {"exclamation_mark_ui", {"label"}},
        {"ui_loading", {}},
        {"message_boosters_ui", {}},
        {"message_label_ui.prefab", {"label"}},
        {"message_no_role_ui.prefab", {"label"}},
        {"message_no_role_flip_ui.prefab", {"label"}},
        {"background_canvas.prefab", {"background", "background/image"}},
        {"toast_message_ui.prefab", {"label"}},
        {"step_message_ui.prefab", {"label"}},
    };
    // Opened before the first prefab is made, so a message logged while making or stepping them
    // fails the check further down.
    engine::ScopedLogCapture log;
    engine::GameObject& screen = MakeScreen("Screen");
    for (const auto& t : templates) {
        engine::GameObject* made = CommonAssets::Instantiate(t.name, &screen.transform());
        // The path loop dereferences the result, so this has to be fatal. A template with an empty
        // path list is tested for this much and for a quiet log.
        ASSERT_NE(made, nullptr) << t.name;
        for (const std::string& path : t.paths)
            EXPECT_NE(made->transform().Find(path), nullptr) << t.name << " " << path;
    }
    Step();
    // Calling front() on an empty log is not a danger here: gtest evaluates the streamed message
    // only when the expectation fails, and then there is an entry.
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
    for (const char* button : {"btn_popup_ok.prefab", "btn_popup_cancel.prefab", "btn_popup_close.prefab"}) {
        engine::GameObject* made = CommonAssets::Instantiate(button, &screen.transform());
        EXPECT_NE(made->GetComponent<engine::ui::Button>(), nullptr) << button;
        EXPECT_NE(made->GetComponentInChildren<engine::ui::Text>(true), nullptr) << button;
    }
}

TEST_F(ContentTest, EveryBoosterHasAnIconAndTimedBoostersAFreeOne) {
    // The name is built from the id, so "booster_coins" asks for "icon_booster_coins.png".
    for (const char* id : {"booster_coins", "booster_money", "booster_life", "booster_paint_roll",
                           "booster_shovel", "booster_gloves", "booster_bomb_fly", "booster_line_fly",
                           "booster_color", "booster_build_activity"})
        EXPECT_NE(BundleSprites::Get(std::string("icon_") + id + ".png"), nullptr) << id;
    // Seven of the ten ids above; coins, money and build_activity are not asked for a free icon.
    for (const char* id : {"booster_life", "booster_paint_roll", "booster_shovel", "booster_gloves",
                           "booster_bomb_fly", "booster_line_fly", "booster_color"})
        EXPECT_NE(BundleSprites::Get(std::string("icon_") + id + "_free.png"), nullptr) << id;
    EXPECT_EQ(BundleSprites::Get("icon_../../etc/passwd.png"), nullptr) << "names are only looked up";
}

// The two-answer box over a screen, dimmed by the grey layer, drawn offscreen.
class MessageBoxGolden : public ::testing::TestWithParam<engine::PixelSize> {};

TEST_P(MessageBoxGolden, LooksLikeItsGoldenImage) {
    const engine::PixelSize size = GetParam();
    // Reset at the start as well as at the end, because a failed ASSERT returns before the cleanup
    // at the bottom is reached.
    SingletonRegistry::ResetAll();
    engine::AssetBundles::ResetForTests();
    testing::HeadlessWorld hw;
    engine::SdlBackendOptions options;
    options.size = size;
    options.offscreen = true;
    auto backend = engine::SdlBackend::Create(options);
    ASSERT_NE(backend, nullptr);
    engine::RenderSystem render(hw.world(), std::move(backend));
    engine::InputSystem input(hw.world());
    engine::TweenRunner tweens(hw.world());
    engine::GameObject& system = hw.Create("EventSystem");
    system.AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render);
    system.AddComponent<engine::ui::EventSystem>();
    const char* source = std::getenv("KESTOVA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(SetUpToolkit(hw.world(), std::filesystem::path(source) / "content"));

    engine::GameObject& screen = hw.Create("Screen");
    // Both tested sizes have the 9:16 shape of this reference: 540x960 is half of it and 720x1280
    // two thirds.
    screen.AddComponent<engine::ui::CanvasScaler>().settings.referenceResolution = {1080, 1920};
    auto& canvas = screen.AddComponent<UICanvas>();
    engine::GameObject& back = hw.Create("Root", screen);
    // Anchors at opposite corners with no extra size stretch the blue over the whole screen, so
    // the corner pixel read later lies on it.
    engine::ui::RectData full;
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.sizeDelta = {0, 0};
    back.AddComponent<engine::ui::RectTransform>().SetData(full);
    back.AddComponent<engine::ui::Image>().SetColor({0.3f, 0.55f, 0.85f, 1});
    screen.AddComponent<BaseScene>().UICanvas = engine::Handle<SceneCanvas>(canvas);
    MySceneManager::GetDefault().Navigation<BaseScene>(screen);
    auto* box = MySceneManager::GetDefault().Popup<MessageBoxScene>(MessageBoxScene::kPrefab,
                                                                    &SceneEffects::ScaleFadeInEffect);
    ASSERT_NE(box, nullptr);
    box->OnStart("Leave?", "Your moves will be lost.", "Yes", "No", [](bool) {});
    // Long enough for the opening effect and the grey layer's fade to settle; a picture taken
    // earlier would catch them halfway and match no golden image.
    hw.RunSeconds(1.2);
    engine::Image shot = render.ReadScreen();
    ASSERT_EQ(shot.width(), size.width);
    EXPECT_NEAR(BackgroundHelper::Get().Background->color().a, 0.78f, 1e-3f);

    // The size is part of the name, as in messagebox_540x960.png, so a new size in the list below
    // needs its own golden image.
    std::string name =
        "messagebox_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
    ASSERT_TRUE(kestova::testing::MatchesGolden(shot, "tests/ui/golden/" + name));
    // Dimmed: a corner of the screen is darker than the screen's own blue.
    const engine::Rgba8 corner = shot.GetPixel(2, 2);
    // The screen's blue is 0.85 * 255, about 217, so the corner has to come out below about 108.
    EXPECT_LT(corner.b, 0.85f * 255 * 0.5f);
    // The stack is emptied while the world holding its scenes still exists; the local world and
    // renderer end after the resets, when the scope closes.
    MySceneManager::GetDefault().Clear();
    SingletonRegistry::ResetAll();
    engine::AssetBundles::ResetForTests();
}

INSTANTIATE_TEST_SUITE_P(Sizes, MessageBoxGolden,
                         ::testing::Values(engine::PixelSize{540, 960}, engine::PixelSize{720, 1280}));

}  // namespace
}  // namespace kestova
