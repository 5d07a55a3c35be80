/*
 * Tests interface effects in a running world: floating rewards, flying labels, badges and spinners
 * on buttons, particle effects with their own cameras, input locks, and the reward sequence that
 * ends in a popup. The tests call KestovaHelper2, step the world for a set time and then look at
 * the objects, locks or sounds that result. Their fixture fixes the duration texts and can replace
 * the prefab source so that the reward popup records how it was started. One lock test does
 * without the fixture because it needs a moment with no current world.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "framework/EscapeInputHelper.h"
#include "framework/HandSystemHelper.h"
#include "framework/LocalizationHelper.h"
#include "tests/ui/ToolkitFixture.h"
#include "ui/CommonAssets.h"
#include "ui/KestovaHelper2.h"
#include "ui/PopupStarts.h"
#include "ui/UIEffectHelper.h"

namespace kestova {
namespace {

// A bare reward popup that records what it was started with.
class FakeRewardScene : public BaseScene, public IRewardSceneStart {
public:
    // A count rather than a flag, so that a popup started twice fails the test.
    int starts = 0;
    std::string title;
    void OnStart(const std::string& titleContent, const std::string&, const BoosterPackageConfig&,
                 std::function<void()>) override {
        ++starts;
        title = titleContent;
    }
};

class EffectsTest : public testing::ToolkitFixture {
protected:
    // Serves the bare reward popup by its name and everything else from the common bundle.
    void ServeRewardScene() {
        // The source captures the fixture and calls made_, so SetUp has to have run first and the
        // source must not be used once the fixture is gone.
        PrefabSource::Install([this](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
            if (name == KestovaHelper2::kRewardScene) {
                engine::GameObject& go = MakeScreen<FakeRewardScene>("RewardScene");
                if (parent != nullptr) go.transform().SetParent(parent, false);
                return &go;
            }
            return made_(name, parent);
        });
    }
    void SetUp() override {
        ASSERT_TRUE(contentLoaded);
        // The loader's source, kept to fall back on.
        made_ = &CommonAssets::Instantiate;
        // The duration formats are fixed here, so the expected texts such as "30 min" do not
        // depend on the shipped translations.
        auto table = std::make_shared<LocalizationHelper>(
            R"({"numbers_minute": "{0} min", "numbers_hours": "{0} h", "ui_days": "{0} days"})");
        LocalizationCache::Get()._instances["NormalRegions"] = table;
    }
    std::function<engine::GameObject*(const std::string&, engine::Transform*)> made_;
};

TEST_F(EffectsTest, FlyBoosterShowsCountOrDuration) {
    // Zero or negative minutes mean a plain count, so {0} and {-5} both show "+3". From an hour
    // on, whole hours are shown and the rest is dropped: 90 minutes read "1 h".
    const struct {
        int64_t minute;
        const char* content;
    } cases[] = {{0, "+3"}, {-5, "+3"}, {30, "30 min"}, {90, "1 h"}, {120, "2 h"}};
    for (const auto& c : cases) {
        engine::GameObject* item = KestovaHelper2::FlyBooster({"booster_shovel", 3, c.minute}, {1, 2, 0}, 1.0f);
        ASSERT_NE(item, nullptr);
        auto* number = item->transform().Find("number")->gameObject().GetComponent<engine::ui::Text>();
        EXPECT_EQ(number->text(), c.content) << c.minute;
        auto* icon = item->transform().Find("icon")->gameObject().GetComponent<engine::ui::Image>();
        ASSERT_NE(icon->sprite(), nullptr);
        // The timed cases expect the plain icon too, not the one ending in "_free".
        EXPECT_EQ(icon->sprite()->texture->name(), "icon_booster_shovel.png");
    }
}

TEST_F(EffectsTest, AFloatingRewardRisesInCameraUnitsFadesAndGoes) {
    engine::GameObject* item = KestovaHelper2::FlyText("icon_booster_coins.png", "+5", {0.5f, -1, 0}, 1.0f);
    ASSERT_NE(item, nullptr);
    // The flight destroys its object at the end, which would leave the raw pointer dangling; the
    // handle turns empty instead and can still be asked.
    engine::Handle<engine::GameObject> h(*item);
    EXPECT_EQ(&item->transform().parent()->gameObject(), &UIEffectHelper::Get().gameObject());
    RunSeconds(0.1);
    auto* number = item->transform().Find("number")->gameObject().GetComponent<engine::ui::Text>();
    EXPECT_FLOAT_EQ(number->color().a, 1) << "the fade waits 0.2 of the flight";
    // Together with the 0.1 s above this makes 0.95 s of a 1 s flight: the reward has climbed from
    // y -1 to about 0.1 and has almost faded out. The next 0.1 s carries it past the end.
    RunSeconds(0.85);
    EXPECT_NEAR(item->transform().position().y, 0.1f, 0.05f);
    EXPECT_LT(number->color().a, 0.2f);
    RunSeconds(0.1);
    EXPECT_FALSE(h.get()) << "gone when the rise ends";
}

TEST_F(EffectsTest, FlyTextCarriesItsLabelAlongTheCurveAboveEveryScreen) {
    engine::GameObject* label = KestovaHelper2::FlyText("+5", {-1, -1, 0}, {1, 2, 0}, 0.5f, "step_message_ui.prefab");
    ASSERT_NE(label, nullptr);
    engine::Handle<engine::GameObject> h(*label);
    EXPECT_EQ(label->GetComponentInChildren<engine::ui::Text>()->text(), "+5");
    engine::Transform* trail = label->transform().Find("fx_bushu");
    // When no child has the expected name, the search falls back on a direct child that holds a
    // renderer; with several such children the last one wins.
    if (trail == nullptr)
        for (engine::Transform* c : label->transform().children())
            if (c->gameObject().GetComponentInChildren<engine::Renderer>(true)) trail = c;
    ASSERT_NE(trail, nullptr) << "the trail rides on the label";
    EXPECT_EQ(trail->localScale().x, 2);
    for (auto* r : trail->gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
        EXPECT_EQ(r->sortingOrder, 32767);
        EXPECT_EQ(r->gameObject().layer(), engine::Layers::kUI) << "drawn by the interface's camera";
    }
    // The flight lasts 0.5 s, so by now the label and the trail under it have to be gone.
    RunSeconds(0.6);
    EXPECT_FALSE(h.get());
}

TEST_F(EffectsTest, BadgesAndSpinnersStayOneEach) {
    engine::GameObject& screen = MakeScreen("Screen");
    engine::ui::Button& button = AddButton(screen.transform().Find("Root")->gameObject(), "Buy", {0, 0}, {300, 100});
    engine::GameObject& labelObject = Rect(button.gameObject(), "label", {0, 0}, {300, 100});
    auto& label = labelObject.AddComponent<engine::ui::Text>();
    label.SetText("Buy");

    // The second call uses another offset on purpose: one badge has to remain, still at {20, 30},
    // which shows that a repeated call leaves the existing badge where it is.
    KestovaHelper2::CreateExclamationMark(button.transform(), {20, 30});
    KestovaHelper2::CreateExclamationMark(button.transform(), {0, 0});
    int badges = 0;
    for (engine::Transform* c : button.transform().children())
        if (c->gameObject().name() == KestovaHelper2::ExclamationMark_String) ++badges;
    EXPECT_EQ(badges, 1);
    engine::Transform* badge = button.transform().Find(KestovaHelper2::ExclamationMark_String);
    EXPECT_EQ(badge->gameObject().GetComponent<engine::ui::RectTransform>()->data().anchoredPosition,
              (engine::Vec2{20, 30}));
    RunSeconds(0.5);
    EXPECT_NEAR(badge->Find("label")->localPosition().y, 35, 0.5f) << "the badge's label bounces";
    // Called twice with no step between, so the second call has to cope with a badge that has just
    // been removed. The step afterwards lets the removal finish before the children are searched.
    KestovaHelper2::DestoryExclamationMark(button.transform());
    KestovaHelper2::DestoryExclamationMark(button.transform());
    Step();
    EXPECT_EQ(button.transform().Find(KestovaHelper2::ExclamationMark_String), nullptr);

    KestovaHelper2::AppendButtonLoading(&button, true);
    KestovaHelper2::AppendButtonLoading(&button, true);
    int spinners = 0;
    // Checks IsAlive because a destroyed child may still be listed under its parent until the next
    // step, and would then be counted as a second spinner.
    for (engine::Transform* c : button.transform().children())
        if (c->gameObject().IsAlive() && c->gameObject().name() == KestovaHelper2::___LOADING_IMAGE) ++spinners;
    EXPECT_EQ(spinners, 1) << "a second call adds no spinner";
    EXPECT_FALSE(button.interactable());
    EXPECT_FALSE(label.enabled());
    ASSERT_NE(button.gameObject().GetComponent<engine::ui::Image>()->material(), nullptr) << "greyed";

    // One delete after two appends brings everything back, so the calls are not counted in pairs.
    // The second append must also not have taken the disabled, greyed state for the one to
    // restore.
    KestovaHelper2::DeleteButtonLoading(&button);
    Step();
    EXPECT_TRUE(button.interactable());
    EXPECT_TRUE(label.enabled()) << "the text it switched off comes back";
    EXPECT_EQ(button.gameObject().GetComponent<engine::ui::Image>()->material(), nullptr);
    EXPECT_EQ(button.transform().Find(KestovaHelper2::___LOADING_IMAGE), nullptr);
    // Both calls accept a null button; getting through them without a crash is the whole check.
    KestovaHelper2::DeleteButtonLoading(nullptr);
    KestovaHelper2::AppendButtonLoading(nullptr, true);
}

TEST_F(EffectsTest, EffectsTakeTheFiveLayersInTurnAndNeverShowInEachOthersPicture) {
    engine::GameObject& screen = MakeScreen("Screen");
    engine::GameObject& root = screen.transform().Find("Root")->gameObject();
    std::vector<engine::GameObject*> holders;
    // One more than there are effect layers, so that the last effect has to share one.
    for (int i = 0; i < 6; ++i) {
        // Spots stand 150 apart and are 100 wide, from -400 to 350, so they do not overlap.
        engine::GameObject& spot = Rect(root, "Spot" + std::to_string(i), {float(i * 150 - 400), 0}, {100, 100});
        holders.push_back(KestovaHelper2::CreateEffect(spot.transform(), "fx_tanchuang.prefab", 1, {0, 0, 0}));
        ASSERT_NE(holders.back(), nullptr);
        EXPECT_EQ(holders.back()->name(), "ui_effect_prefab");
        EXPECT_EQ(spot.transform().GetChild(0), &holders.back()->transform()) << "drawn under its siblings";
    }
    // The index counts the effects made and does not wrap at five; the layer follows from it in
    // turn, so the sixth effect comes back to the first layer.
    EXPECT_EQ(KestovaHelper2::layerIndex(), 6);
    std::vector<uint32_t> masks;
    for (engine::GameObject* holder : holders) {
        auto* camera = holder->GetComponentInChildren<engine::Camera>(true);
        ASSERT_NE(camera, nullptr);
        masks.push_back(camera->cullingMask);
        // The camera's size follows the screen height and not the 100 by 100 spot: a screen 1000
        // high would give 5.
        EXPECT_FLOAT_EQ(camera->orthographicSize, kScreen.height * 0.005f);
    }
    EXPECT_EQ(masks[0], engine::Layers::MaskOf("ui_effect_layer_1"));
    EXPECT_EQ(masks[4], engine::Layers::MaskOf("ui_effect_layer_5"));
    EXPECT_EQ(masks[5], masks[0]) << "the sixth shares the first layer";

    RunSeconds(0.2);
    // What each of the first five cameras drew belongs to its own effect only.
    for (int i = 0; i < 5; ++i) {
        auto* camera = holders[static_cast<size_t>(i)]->GetComponentInChildren<engine::Camera>(true);
        // The renderers below this holder, by instance id, to compare with the ids the renderer
        // reports as drawn by this holder's camera.
        std::set<int> own;
        for (auto* r : holders[static_cast<size_t>(i)]->GetComponentsInChildren<engine::Renderer>(true))
            own.insert(r->instanceId());
        int drawn = 0;
        for (const auto& d : render->drawnLastFrame()) {
            if (d.cameraId != camera->instanceId()) continue;
            ++drawn;
            // Effect 0 is left out because the sixth effect is on the same layer, so the first
            // camera may rightly draw renderers that are not its own.
            if (i > 0) {
                EXPECT_TRUE(own.count(d.rendererId)) << "effect " << i << " saw another's renderer";
            }
        }
        // Without this a camera that drew nothing would pass the ownership check above.
        EXPECT_GT(drawn, 0) << "effect " << i << " drew its particles";
    }
    engine::Handle<engine::GameObject> first(*holders[0]);
    // StopEffect takes the spot that carries the effect, not the effect itself. The handle is read
    // without a step between, so the effect has to be gone at once.
    KestovaHelper2::StopEffect(*holders[0]->transform().parent());
    EXPECT_FALSE(first.get()) << "the effect under the spot is gone";
}

TEST_F(EffectsTest, ANewWorldStartsAtTheFirstLayer) {
    engine::GameObject& screen = MakeScreen("Screen");
    KestovaHelper2::CreateEffect(screen.transform(), "fx_tanchuang.prefab", 1, {});
    KestovaHelper2::CreateEffect(screen.transform(), "fx_tanchuang.prefab", 1, {});
    EXPECT_EQ(KestovaHelper2::layerIndex(), 2);
    // The fixture's own world is still alive here; making another one is enough to bring the count
    // back to 0.
    testing::HeadlessWorld other(9);
    EXPECT_EQ(KestovaHelper2::layerIndex(), 0);
}

TEST_F(EffectsTest, AHeldKeyBlocksTapsAndTheBackKeyUntilReleased) {
    auto& stack = MySceneManager::GetDefault();
    stack.Navigation<BaseScene>(MakeScreen("Screen"));
    engine::GameObject& popup = MakeScreen("Popup");
    int taps = 0;
    AddButton(popup.transform().Find("Root")->gameObject(), "Ok", {0, 0}, {600, 600})
        .onClick()
        .AddListener([&taps] { ++taps; });
    stack.Popup<BaseScene>(ClosesOnBack(popup));
    // Lets the popup finish opening, so that the tap and back key ignored below are held off by
    // the lock and not by an opening still under way.
    RunSeconds(1);
    // AppendInputBusy writes the new key into this string. The holder has to keep it, since the
    // lock is released by key.
    std::string key;
    KestovaHelper2::AppendInputBusy(key);
    EXPECT_EQ(key.size(), 36u);
    Tap({270, 480});
    BackKey();
    RunSeconds(1);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(stack.SceneCount(), 2);
    KestovaHelper2::DeleteInputBusy(key);
    // Releasing a key twice, or one that was never held, has to do nothing. The tap that follows
    // comes without a step, so the lock must end right with the first release.
    KestovaHelper2::DeleteInputBusy(key);
    KestovaHelper2::DeleteInputBusy("never held");
    Tap({270, 480});
    EXPECT_EQ(taps, 1);
    BackKey();
    RunSeconds(1);
    EXPECT_EQ(stack.SceneCount(), 1);
}

// Locks are cosmetic: taking one during a level must not move the seeded play stream.
TEST_F(EffectsTest, InputLocksDrawTheirKeysFromTheVisualStream) {
    // These are copies taken before the lock. If the lock drew from a stream, the world's next
    // number differs from the copy's; the play stream has to match and the visual one has to
    // differ.
    engine::Random play = world().random();
    engine::Random visual = world().visualRandom();
    std::string key;
    KestovaHelper2::AppendInputBusy(key);
    EXPECT_EQ(world().random().NextU64(), play.NextU64());
    EXPECT_NE(world().visualRandom().NextU64(), visual.NextU64());
    KestovaHelper2::DeleteInputBusy(key);
}

// Without a current world two holders still get their own keys, so one release leaves the other's lock.
TEST(InputLocksTest, KeysDifferWithoutACurrentWorld) {
    // The helpers are fetched while this world is current. Making and ending a second world then
    // leaves no current one, although this world lives on to the end of the test.
    testing::HeadlessWorld holder;
    // A lock left over from an earlier test would keep IsBusying true after both releases below.
    EscapeInputHelper::Get().ClearBusy();
    HandSystemHelper::Get();
    { testing::HeadlessWorld passing; }
    ASSERT_EQ(engine::World::Current(), nullptr) << "the last world made has ended";
    std::string first, second;
    KestovaHelper2::AppendInputBusy(first);
    KestovaHelper2::AppendInputBusy(second);
    EXPECT_NE(first, second);
    KestovaHelper2::DeleteInputBusy(first);
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying());
    EXPECT_FALSE(HandSystemHelper::Get().busys.empty());
    KestovaHelper2::DeleteInputBusy(second);
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
    // There is no fixture to clean up here, so both helpers are disposed of while the holder world
    // still exists.
    EscapeInputHelper::Dispose();
    HandSystemHelper::Dispose();
}

struct RewardCase {
    // Becomes the last part of the test's name, where gtest accepts letters, digits and
    // underscores but no spaces.
    const char* name;
    const char* prefab;
    // Whether the test destroys the gift one second in, before the first jump.
    bool destroyGift;
};

// EffectsTest already brings in testing::Test, so the parameter comes through WithParamInterface
// rather than TestWithParam, which would add a second Test base.
class RewardSceneCases : public EffectsTest, public ::testing::WithParamInterface<RewardCase> {};

// Steps the sequence by hand and stamps each jump sound and the popup with the time passed. The
// times have to be the same with a gift, with a gift destroyed on the way and with none at all, so
// the sequence must not hang on the gift object.
TEST_P(RewardSceneCases, JumpsThreeTimesAndOpensThePopupAtFourSeconds) {
    const RewardCase& c = GetParam();
    ServeRewardScene();
    MySceneManager::GetDefault().Navigation<BaseScene>(MakeScreen("Screen"));
    KestovaHelper2::ShowRewardScene("Title", "Collect", {}, {}, c.prefab);
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying());
    engine::GameObject* gift = nullptr;
    // The made object may or may not carry the "(Clone)" suffix, so both names are tried. For the
    // missing gift neither is found and the placement checks are skipped.
    for (const char* name : {"ui_loading", "ui_loading(Clone)"})
        if (engine::GameObject* go = world().FindByName(name)) gift = go;
    if (gift != nullptr) {
        EXPECT_EQ(gift->transform().position(), (engine::Vec3{0, -3, 0})) << "in the interface camera's units";
        EXPECT_EQ(gift->layer(), engine::Layers::kUI);
    }
    if (c.destroyGift) {
        RunSeconds(1);
        ASSERT_NE(gift, nullptr);
        world().Destroy(*gift);
    }
    std::vector<double> jumps;
    // The run before the gift was destroyed has already used one second of the sequence.
    double t = c.destroyGift ? 1 : 0;
    FakeRewardScene* opened = nullptr;
    while (t < 4.3) {
        // Only sounds added during this step are stamped, so a time is off by a step at most,
        // apart from rounding; the checks below allow two.
        const size_t before = sounds.size();
        Step();
        t += kDt;
        for (size_t i = before; i < sounds.size(); ++i)
            if (sounds[i] == "jump.mp3") jumps.push_back(t);
        if (opened == nullptr) {
            // The plain screen is on top until the popup opens; the cast gives null for it, so
            // opened is set by the reward popup alone.
            if (auto* top = MySceneManager::GetDefault().GetTopScene()) opened = dynamic_cast<FakeRewardScene*>(top);
            if (opened != nullptr) {
                EXPECT_NEAR(t, 4.0, 2 * kDt);
                EXPECT_TRUE(HandSystemHelper::Get().busys.empty()) << "the lock is released with the popup";
            }
        }
    }
    ASSERT_EQ(jumps.size(), 3u);
    EXPECT_NEAR(jumps[0], 1.28, 2 * kDt);
    EXPECT_NEAR(jumps[1], 2.134, 2 * kDt);
    EXPECT_NEAR(jumps[2], 3.054, 2 * kDt);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->starts, 1);
    EXPECT_EQ(opened->title, "Title");
    EXPECT_TRUE(HandSystemHelper::Get().busys.empty());
}

INSTANTIATE_TEST_SUITE_P(Gifts, RewardSceneCases,
                         ::testing::Values(RewardCase{"WithGift", "ui_loading", false},
                                           RewardCase{"GiftDestroyed", "ui_loading", true},
                                           RewardCase{"GiftMissing", "no_such_gift", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestova
