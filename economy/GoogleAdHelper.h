// The advertising service of the platform turned into one result, watched or not, per showing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/platform/AdProvider.h"
#include "framework/SingletonBehaviour.h"
#include "framework/TamberEvents.h"

namespace kestova {

class GoogleAdHelper : public SingletonBehaviour<GoogleAdHelper> {
public:
    static constexpr float kRetrySeconds = 60.0f;

    TamberEventBool OnCompleted;
    bool completed = false;

    GoogleAdHelper();
    ~GoogleAdHelper() override;

    void Initialize();
    void RequestRewardBasedVideo();
    // False when no video can be shown (the action then never runs); else the action hears the result once.
    bool ShowVideoAd(std::function<void(bool)> action);
    bool IsVideoReady() const;
    void RequestInterstitial();
    bool ShowInterstitialAd();
    void ShowBannerAd();
    void HideBannerAd();

    // A showing is between ShowVideoAd and its result.
    bool IsShowing() const { return showing_; }

    engine::AdProvider& provider() { return *provider_; }
    engine::UsageAnalytics& usageAnalytics() { return usage_; }

protected:
    void Update() override;

private:
    void OnRewarded();
    void OnClosed();
    void OnLoaded();
    void OnFailedToLoad(const std::string& message);

    std::unique_ptr<engine::AdProvider> provider_;
    engine::UsageAnalytics usage_;
    engine::RewardedVideoUnit* video_ = nullptr;
    std::vector<engine::Subscription> subscriptions_;
    bool interstitialSubscribed_ = false;
    bool showing_ = false;
    bool closing_ = false;
};

KESTOVA_DECLARE_COMPONENT(GoogleAdHelper);

}  // namespace kestova
