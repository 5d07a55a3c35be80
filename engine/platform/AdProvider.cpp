/*
 * Plays out ad loads and showings as small state machines. For rewarded video, LoadAd and Show
 * only set flags and timers, and Tick advances them and raises the notices as the script says.
 * Showing uses up the load, so each showing needs a new one.
 */
#include "engine/platform/AdProvider.h"

#include <algorithm>

namespace engine {

void RewardedVideoUnit::LoadAd(const std::string& unitId) {
    unitId_ = unitId;
    // Requests are counted, and the unit id replaced, even when a load is already running or done.
    ++loadRequests_;
    if (loaded_ || loading_) return;
    loading_ = true;
    loadLeft_ = script.loadSeconds;
}

bool RewardedVideoUnit::Show() {
    if (!loaded_ || showing_) return false;
    loaded_ = false;
    showing_ = true;
    rewarded_ = false;
    closeNextTick_ = false;
    elapsed_ = 0;
    ++showings_;
    return true;
}

float RewardedVideoUnit::SecondsLeft() const {
    return showing_ ? std::max(0.0f, script.watchSeconds - elapsed_) : 0.0f;
}

void RewardedVideoUnit::CloseByViewer() {
    if (showing_) Closed();
}

void RewardedVideoUnit::Rewarded() {
    rewarded_ = true;
    // Runs duplicateNotices + 1 times: 0 gives one notice, 2 gives three.
    for (int i = 0; i <= script.duplicateNotices; ++i) onAdRewarded.Invoke();
}

void RewardedVideoUnit::Closed() {
    // Cleared before the notices, so a handler already sees the showing as over.
    showing_ = false;
    closeNextTick_ = false;
    for (int i = 0; i <= script.duplicateNotices; ++i) onAdClosed.Invoke();
}

void RewardedVideoUnit::Tick(float dt) {
    if (loading_) {
        loadLeft_ -= dt;
        if (loadLeft_ <= 0) {
            loading_ = false;
            if (script.loadSucceeds) {
                loaded_ = true;
                onAdLoaded.Invoke();
            } else {
                onAdFailedToLoad.Invoke("No fill");
            }
        }
    }
    if (!showing_) return;
    // Set by the tick that gave the reward, so the close notice comes one tick later.
    if (closeNextTick_) {
        Closed();
        return;
    }
    elapsed_ += dt;
    switch (script.show) {
        case AdScript::Show::ClosedEarly:
            if (elapsed_ >= script.closeAfterSeconds) Closed();
            break;
        case AdScript::Show::Watched:
            if (!rewarded_ && elapsed_ >= script.watchSeconds) {
                Rewarded();
                closeNextTick_ = true;
            }
            break;
        case AdScript::Show::RewardAndClose:
            if (elapsed_ >= script.watchSeconds) {
                Rewarded();
                Closed();
            }
            break;
        case AdScript::Show::ByViewer:
            // `rewarded_` keeps the reward from repeating on each tick while the ad stays open.
            if (!rewarded_ && elapsed_ >= script.watchSeconds) Rewarded();
            break;
    }
}

bool InterstitialUnit::Show() {
    if (!loaded_ || showing_) return false;
    loaded_ = false;
    showing_ = true;
    return true;
}

void InterstitialUnit::Close() {
    if (!showing_) return;
    showing_ = false;
    onAdClosed.Invoke();
}

}  // namespace engine
