/*
 * Loads adverts through the platform's provider and turns the notices of a rewarded video into one
 * answer for whoever showed it. Initialize makes the first requests; until a video has been
 * requested, ShowVideoAd refuses. A showing then runs from ShowVideoAd through the reward and
 * close notices to a delayed step that passes on the result, with showing_, closing_ and completed
 * as its shared state. Update drives the provider.
 */
#include "economy/GoogleAdHelper.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/LocalSettings.h"

namespace kestova {

namespace {
std::shared_ptr<PlatformLocalConfig> LocalUnits() { return PlatformLocalConfig::GetPlatformOrDefault(); }
}  // namespace

GoogleAdHelper::GoogleAdHelper() : provider_(std::make_unique<engine::AdProvider>()) {}
GoogleAdHelper::~GoogleAdHelper() = default;

void GoogleAdHelper::Initialize() {
    provider_->Initialize(nullptr);
    RequestRewardBasedVideo();
    RequestInterstitial();
}

void GoogleAdHelper::RequestRewardBasedVideo() {
    // Subscribing happens with the first request only. Later requests, after a close or a failed
    // load, just load; subscribing again would handle each notice more than once.
    if (!video_) {
        video_ = &provider_->rewardedVideo();
        subscriptions_.push_back(video_->onAdRewarded.Subscribe([this] { OnRewarded(); }));
        subscriptions_.push_back(video_->onAdClosed.Subscribe([this] { OnClosed(); }));
        subscriptions_.push_back(
            video_->onAdFailedToLoad.Subscribe([this](const std::string& m) { OnFailedToLoad(m); }));
        subscriptions_.push_back(video_->onAdLoaded.Subscribe([this] { OnLoaded(); }));
    }
    if (!video_->IsLoaded()) video_->LoadAd(LocalUnits()->AdmobRewardVideoId);
}

bool GoogleAdHelper::IsVideoReady() const { return video_ && video_->IsLoaded(); }

bool GoogleAdHelper::ShowVideoAd(std::function<void(bool)> action) {
    if (!video_) return false;
    // One showing at a time: a refused second call must not take the first one's result away.
    if (showing_) return false;
    // The list is emptied for each showing, so the result reaches only the action given here.
    OnCompleted.Clear();
    if (!video_->IsLoaded()) return false;
    OnCompleted.Subscribe(*this, [action = std::move(action)](bool watched) {
        if (action) action(watched);
    });
    if (!video_->Show()) {
        // The refused action must not stay subscribed, or it would hear the result of some later
        // showing.
        OnCompleted.Clear();
        return false;
    }
    showing_ = true;
    closing_ = false;
    // A showing counts as unwatched until its reward notice arrives, so a video closed early
    // reports false.
    completed = false;
    return true;
}

void GoogleAdHelper::OnRewarded() {
    // A reward notice counts for the showing in progress, up to the end of the frame it closed in.
    if (!showing_) {
        engine::LogWarning("Advert reward notice with no showing in progress ignored");
        return;
    }
    completed = true;
}

void GoogleAdHelper::OnClosed() {
    if (!showing_ || closing_) {
        // A repeated close would run the result, and grant, a second time.
        engine::LogWarning("Advert close notice with no showing in progress ignored");
        return;
    }
    closing_ = true;
    // The result waits because the reward notice may follow the close: close, then reward, in one
    // frame still gives true. Until then showing_ stays set so the reward is accepted, and
    // closing_ turns away a second close.
    DelayDo([this] {
        const bool watched = completed;
        completed = false;
        showing_ = false;
        closing_ = false;
        OnCompleted.Invoke(watched);
        OnCompleted.Clear();
    });
    RequestRewardBasedVideo();
}

void GoogleAdHelper::OnLoaded() {}

void GoogleAdHelper::OnFailedToLoad(const std::string& message) {
    engine::LogWarning("Rewarded video failed to load: " + message + "; trying again in 60 s");
    // Each failure schedules one new request, so loading is retried without limit while it keeps
    // failing. The 60 in the log text is written by hand and must follow kRetrySeconds.
    DelayDo(engine::WaitForRealSeconds{kRetrySeconds}, [this] { RequestRewardBasedVideo(); });
}

void GoogleAdHelper::RequestInterstitial() {
    auto& unit = provider_->interstitial();
    // RequestInterstitial is also its own close handler, so without this flag every close would
    // add further handlers and further loads.
    if (!interstitialSubscribed_) {
        interstitialSubscribed_ = true;
        subscriptions_.push_back(unit.onAdClosed.Subscribe([this] { RequestInterstitial(); }));
    }
    unit.LoadAd(LocalUnits()->AdmobInterstitialId);
}

bool GoogleAdHelper::ShowInterstitialAd() { return provider_->interstitial().Show(); }

void GoogleAdHelper::ShowBannerAd() {
    auto& banner = provider_->banner();
    // The banner is created once; later calls load and show the same one.
    if (!banner.created()) banner.Create(LocalUnits()->AdmobBannerId, engine::BannerUnit::Position::Top);
    banner.LoadAndShow();
}

void GoogleAdHelper::HideBannerAd() { provider_->banner().Hide(); }

// The provider gets unscaled time, so its clock does not follow the game's time scale.
void GoogleAdHelper::Update() { provider_->Tick(world().time().unscaledDeltaTime); }

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(GoogleAdHelper);

}  // namespace kestova
