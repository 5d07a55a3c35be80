// Simulated advertising service: one rewarded-video unit, an interstitial and a banner, scriptable by tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// How the next loads and showings of the simulated service turn out.
struct AdScript {
    enum class Show {
        Watched,          // the reward notice at the end of the countdown, the close notice a frame later
        ClosedEarly,      // closed after `closeAfterSeconds`, before any reward
        RewardAndClose,   // both notices in one frame at the end of the countdown
        ByViewer,         // stays until CloseByViewer(): the window's close button
    };
    bool loadSucceeds = true;
    float loadSeconds = 0.5f;
    Show show = Show::Watched;
    float watchSeconds = 5.0f;
    float closeAfterSeconds = 1.0f;
    // Every rewarded and closed notice is delivered this many extra times.
    int duplicateNotices = 0;
};

// The platform's single rewarded-video object: load for a unit id, then show once per load.
class RewardedVideoUnit {
public:
    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<> onAdRewarded;
    Event<> onAdClosed;

    AdScript script;

    void LoadAd(const std::string& unitId);
    bool IsLoaded() const { return loaded_; }
    // False (nothing happens) when nothing is loaded or a showing runs.
    bool Show();

    // Advances loads and the showing; notices are delivered from here, on the main loop.
    void Tick(float dt);

    bool IsShowing() const { return showing_; }
    // Seconds of the showing's countdown left (0 once the reward is earned).
    float SecondsLeft() const;
    // The viewer's close button: earns nothing before the countdown ends.
    void CloseByViewer();

    // Stray notices, as a buggy service may send them with nothing showing.
    void SendStrayClosed() { onAdClosed.Invoke(); }
    void SendStrayRewarded() { onAdRewarded.Invoke(); }

    int loadRequests() const { return loadRequests_; }
    int showings() const { return showings_; }
    const std::string& lastUnitId() const { return unitId_; }

private:
    void Rewarded();
    void Closed();

    std::string unitId_;
    bool loading_ = false;
    bool loaded_ = false;
    float loadLeft_ = 0;
    bool showing_ = false;
    bool rewarded_ = false;
    bool closeNextTick_ = false;
    float elapsed_ = 0;
    int loadRequests_ = 0;
    int showings_ = 0;
};

// Interstitial and banner units: loaded and shown on request, never by a flow of the game.
class InterstitialUnit {
public:
    Event<> onAdClosed;
    void LoadAd(const std::string& unitId) {
        unitId_ = unitId;
        loaded_ = true;
    }
    bool IsLoaded() const { return loaded_; }
    bool Show();
    void Close();
    bool IsShowing() const { return showing_; }

private:
    std::string unitId_;
    bool loaded_ = false;
    bool showing_ = false;
};

class BannerUnit {
public:
    enum class Position { Top, Bottom };
    void Create(const std::string& unitId, Position position) {
        unitId_ = unitId;
        position_ = position;
        created_ = true;
    }
    bool created() const { return created_; }
    void LoadAndShow() { visible_ = created_; }
    void Hide() { visible_ = false; }
    bool visible() const { return visible_; }

private:
    std::string unitId_;
    Position position_ = Position::Top;
    bool created_ = false;
    bool visible_ = false;
};

class AdProvider {
public:
    // The service's start; `done` runs at once.
    void Initialize(const std::function<void()>& done) {
        initialized_ = true;
        if (done) done();
    }
    bool initialized() const { return initialized_; }
    RewardedVideoUnit& rewardedVideo() { return rewarded_; }
    InterstitialUnit& interstitial() { return interstitial_; }
    BannerUnit& banner() { return banner_; }
    void Tick(float dt) { rewarded_.Tick(dt); }

private:
    bool initialized_ = false;
    RewardedVideoUnit rewarded_;
    InterstitialUnit interstitial_;
    BannerUnit banner_;
};

// Usage-analytics stand-in: keeps the custom events sent this run.
class UsageAnalytics {
public:
    void LogEvent(const std::string& name) { events_.push_back(name); }
    const std::vector<std::string>& events() const { return events_; }

private:
    std::vector<std::string> events_;
};

}  // namespace engine
