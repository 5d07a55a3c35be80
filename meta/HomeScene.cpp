/*
 * Runs the title screen in stages. Start hides the buttons, drops the logo in and lets the loading
 * bar creep; OnStart keeps the play callback and fills the bar, then UpdateSocialButtons picks the
 * sign-in buttons, PopIn shows them and MakeLive attaches the clicks. Press takes the clicks off,
 * slides the buttons out and runs the callback. Parts are looked up by path at each stage, and the
 * stages after OnStart rely on Found having passed there.
 */
#include "meta/HomeScene.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformHelper.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonClass.h"
#include "ui/MessageBoxScene.h"

namespace kestova {

namespace {

constexpr int kFacebookPlatform = 1;
// Both numbers are compared with Hooks().offered and passed to signIn, so a change here must match
// whoever fills the hooks.
constexpr int kApplePlatform = 4;

struct SocialSlot : SingletonClass<SocialSlot> {
    HomeScene::SocialHooks social;
};

template <class T>
T* Part(const engine::Transform& root, const char* path) {
    engine::Transform* t = root.Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

engine::GameObject* Child(const engine::Transform& root, const char* path) {
    engine::Transform* t = root.Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Without the text table the key itself is shown.
std::string Text(const std::string& key) {
    auto texts = LocalizationHelper::Get("NormalRegions");
    return texts ? texts->GetString(key) : key;
}

bool SignedIn() {
    auto& seam = HomeScene::Hooks();
    return seam.signedIn && seam.signedIn();
}

bool Offered(int platform) {
    const auto& offered = HomeScene::Hooks().offered;
    return std::find(offered.begin(), offered.end(), platform) != offered.end();
}

}  // namespace

HomeScene::SocialHooks& HomeScene::Hooks() {
    return SocialSlot::Get().social;
}

// The tips need just their object; PopIn sets their text if they carry one.
bool HomeScene::Found() const {
    const engine::Transform& root = transform();
    return Part<engine::ui::RectTransform>(root, kLogo) && Child(root, kLoading) &&
           Part<engine::ui::Image>(root, kLoadingFill) && Part<engine::ui::Button>(root, kPlay) &&
           Part<engine::ui::Text>(root, kPlayLabel) && Child(root, kTips) &&
           Part<engine::ui::Button>(root, kFacebook) && Part<engine::ui::Text>(root, kFacebookLabel) &&
           Part<engine::ui::Button>(root, kApple) && Part<engine::ui::Text>(root, kAppleLabel);
}

void HomeScene::Start() {
    BaseScene::Start();
    if (!Found()) {
        engine::LogError(std::string("The title screen lacks one of its parts; it stays as it is"));
        return;
    }
    const engine::Transform& root = transform();
    for (const char* path : {kPlay, kFacebook, kApple, kTips}) Child(root, path)->SetActive(false);
    Child(root, kLoading)->SetActive(true);
    auto* fill = Part<engine::ui::Image>(root, kLoadingFill);
    fill->SetFillAmount(0);
    // Creeps towards 0.9 until the start has loaded; OnStart fills the rest.
    engine::TweenProperty<float>(*fill, &engine::ui::Image::fillAmount, &engine::ui::Image::SetFillAmount, 0.9f, 10);
    auto* logo = Part<engine::ui::RectTransform>(root, kLogo);
    logo->SetAnchoredPosition({0, 800});
    if (auto* tweens = engine::TweenRunner::For(world())) {
        auto height = [](engine::ui::RectTransform& r) { return r.anchoredPosition().y; };
        auto setHeight = [](engine::ui::RectTransform& r, float y) {
            r.SetAnchoredPosition({r.anchoredPosition().x, y});
        };
        auto drop = tweens->CreateSequence();
        // The logo runs 20 past its resting height of 180 and then settles back, a small bounce
        // that takes 0.9 s in all.
        drop.Append(engine::TweenProperty<float>(*logo, height, setHeight, 160.f, 0.5f));
        drop.Append(engine::TweenProperty<float>(*logo, height, setHeight, 180.f, 0.4f));
    }
}

void HomeScene::OnStart(std::function<void()> play) {
    // Set before the check for the parts, so the quit box works even on a screen that lacks one.
    OnEscClick = [this] { OpenQuitBox(); };
    play_ = std::move(play);
    if (!Found()) return;
    auto* fill = Part<engine::ui::Image>(transform(), kLoadingFill);
    engine::Handle<HomeScene> self(*this);
    auto filled = [self] {
        if (HomeScene* s = self.get()) {
            // Has to come first: PopIn skips inactive objects, so the choice of sign-in buttons
            // must be made by then.
            s->UpdateSocialButtons();
            s->PopIn();
        }
    };
    auto tween = engine::TweenProperty<float>(*fill, &engine::ui::Image::fillAmount,
                                              &engine::ui::Image::SetFillAmount, 1.f, 0.5f);
    // Without a tween there is no completion to wait for, so the end step runs at once and the
    // buttons still appear.
    if (tween)
        tween.OnComplete(filled);
    else
        filled();
}

// With Facebook and Apple offered and nobody signed in, both buttons and the tips show; with one
// of them offered, that button alone; once signed in, none of the three. Runs again after a
// sign-in to hide them.
void HomeScene::UpdateSocialButtons() {
    const engine::Transform& root = transform();
    const bool signedIn = SignedIn();
    Child(root, kFacebook)->SetActive(Offered(kFacebookPlatform) && !signedIn);
    Child(root, kApple)->SetActive(Offered(kApplePlatform) && !signedIn);
    Child(root, kTips)->SetActive(!signedIn && Hooks().offered.size() > 1);
}

void HomeScene::PopIn() {
    const engine::Transform& root = transform();
    Part<engine::ui::Text>(root, kFacebookLabel)->SetText(Text("btn_login"));
    Part<engine::ui::Text>(root, kAppleLabel)->SetText(Text("btn_login"));
    if (auto* tips = Part<engine::ui::Text>(root, kTips)) tips->SetText(Text("ui_start_login"));
    Part<engine::ui::Text>(root, kPlayLabel)->SetText(Text("btn_play"));
    Child(root, kLoading)->SetActive(false);
    Child(root, kPlay)->SetActive(true);
    engine::LogInfo("The title screen is ready");
    auto* tweens = engine::TweenRunner::For(world());
    if (!tweens) {
        MakeLive();
        return;
    }
    auto pop = tweens->CreateSequence();
    // The first visible object opens the sequence and the rest join it, so they grow together;
    // Play was switched on above and is that first one.
    bool first = true;
    for (const char* path : {kPlay, kTips, kFacebook, kApple}) {
        engine::GameObject* go = Child(root, path);
        if (!go->activeSelf()) continue;
        engine::Transform& t = go->transform();
        // Set after the check for a tween runner, so without one nothing is left at scale 0. The
        // growth overshoots to 1.1 and settles at 1 after 0.35 s.
        t.SetLocalScale({0, 0, 0});
        auto grow = tweens->CreateSequence();
        grow.Append(engine::Scale(t, 1.1f, 0.2f));
        grow.Append(engine::Scale(t, 1.f, 0.15f));
        if (first)
            pop.Append(grow);
        else
            pop.Join(grow);
        first = false;
    }
    engine::Handle<HomeScene> self(*this);
    // Clicks are attached after the growth, so a press cannot start the exit while the scales
    // still change.
    pop.OnComplete([self] {
        if (HomeScene* s = self.get()) s->MakeLive();
    });
}

void HomeScene::MakeLive() {
    ready_ = true;
    const engine::Transform& root = transform();
    engine::Handle<HomeScene> self(*this);
    Part<engine::ui::Button>(root, kPlay)->onClick().AddListener([self] {
        if (HomeScene* s = self.get()) s->Press();
    });
    for (auto [path, platform] : {std::pair{kFacebook, kFacebookPlatform}, std::pair{kApple, kApplePlatform}}) {
        auto* button = Part<engine::ui::Button>(root, path);
        // A button hidden at this moment gets no listener, and showing it later does not add one.
        if (!button->gameObject().activeSelf()) continue;
        const int p = platform;
        button->onClick().AddListener([self, p] {
            // The hook is read at the click, so one set after the screen went live is still used.
            auto& seam = Hooks();
            if (!seam.signIn) {
                engine::LogWarning("No social network to sign in with yet");
                return;
            }
            seam.signIn(p, [self] {
                if (HomeScene* s = self.get()) s->UpdateSocialButtons();
            });
        });
    }
}

void HomeScene::Press() {
    if (pressed_) return;
    pressed_ = true;
    const engine::Transform& root = transform();
    // Sign-in goes dead along with Play, so none can be started while the buttons slide away.
    for (const char* path : {kPlay, kFacebook, kApple}) Part<engine::ui::Button>(root, path)->onClick().RemoveAllListeners();
    auto* tweens = engine::TweenRunner::For(world());
    engine::Handle<HomeScene> self(*this);
    auto arrived = [self] {
        HomeScene* s = self.get();
        if (!s || !s->play_) return;
        // Moved out before the call, so it runs once at most and stays valid even if it destroys
        // this screen.
        auto play = std::move(s->play_);
        s->play_ = nullptr;
        play();
    };
    if (!tweens) {
        arrived();
        return;
    }
    auto leave = tweens->CreateSequence();
    leave.Append(engine::LocalMoveY(Child(root, kApple)->transform(), -720, 0.5f));
    leave.Join(engine::LocalMoveY(Child(root, kTips)->transform(), -720, 0.5f));
    leave.Join(engine::LocalMoveY(Child(root, kFacebook)->transform(), -720, 0.5f));
    // Play follows 0.1 s behind the others, so the exit lasts 0.6 s before the callback runs.
    leave.Insert(0.1f, engine::LocalMoveY(Child(root, kPlay)->transform(), -720, 0.5f));
    leave.OnComplete(arrived);
}

void HomeScene::OpenQuitBox() {
    auto& front = MySceneManager::GetFront();
    // Escape does nothing while the quit box or another popup is on top, so boxes do not stack.
    if (front.GetTopScene() != this) return;
    auto* box = front.Popup<MessageBoxScene>(MessageBoxScene::kPrefab, &SceneEffects::ScaleFadeInEffect);
    if (!box) return;
    box->OnStart(Text("title_quit_application"), Text("message_quit_application"), Text("btn_yes"), Text("btn_no"),
                 [](bool yes) {
                     // The box is closed for either answer, ahead of quitting.
                     MySceneManager::GetFront().Close(&SceneEffects::ScaleFadeOutEffect);
                     if (yes) PlatformHelper::OnApplicationQuit();
                 });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(HomeScene, Field("UICanvas", &HomeScene::UICanvas),
                         Field("BackgroundCanvasUI", &HomeScene::BackgroundCanvasUI));

}  // namespace kestova
