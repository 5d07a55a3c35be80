/*
 * Puts start-up, sign-in and sign-out in front of the network manager, acting on Facebook alone.
 * Start-up races a timer against the manager's answer and goes on with whichever comes first.
 * Signing in or out goes through the manager and then raises LoginChanged, so listeners asking for
 * the id or platform see the manager's state after the change.
 */
#include "social/network/MySocialHelper.h"

#include <memory>

#include "engine/core/Log.h"
#include "framework/SingletonRegistry.h"
#include "framework/backend/AnalyticsHelper.h"
#include "social/network/FacebookMananger.h"

namespace kestova {

namespace {

// The network's manager; its first use after a reset has the sign-in listeners dropped at the next one.
FacebookMananger& Manager() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        SingletonRegistry::Register([] {
            registered = false;
            MySocialHelper::ResetForTests();
        });
    }
    return FacebookMananger::Get();
}

}  // namespace

void MySocialHelper::Initialize(std::function<void()> action) {
    auto& manager = Manager();
    // Shared by the timer and the manager's answer. An answer after 3 s runs the action, and the
    // timer then finds the flag set; an answer after 12 s is dropped.
    auto done = std::make_shared<bool>(false);
    auto finish = [done, action = std::move(action)] {
        if (*done) return;
        *done = true;
        if (action) action();
    };
    manager.DelayDo(engine::WaitForRealSeconds{kInitializeWaitSeconds}, [done, finish] {
        if (*done) return;
        engine::LogWarning("social network: no answer to initialisation; playing as a guest");
        finish();
    });
    manager.Initialize(finish);
}

bool MySocialHelper::IsLogin() {
    return Manager().IsLogin();
}

void MySocialHelper::Login(SocialPlatform socialPlatform, std::function<void()> action) {
    // For another platform nothing happens, and `action` is not called.
    if (socialPlatform != SocialPlatform::Facebook) return;
    Manager().Login([action = std::move(action)] {
        LoginChanged.Invoke();
        if (action) action();
    });
}

void MySocialHelper::Logout(SocialPlatform socialPlatform) {
    if (socialPlatform == SocialPlatform::Facebook) {
        Manager().Logout();
        LoginChanged.Invoke();
    }
    // Runs for every platform, also one that was not signed out.
    AnalyticsHelper::RefreshHashCode();
}

std::string MySocialHelper::GetSocailId() {
    auto& manager = Manager();
    return manager.IsLogin() ? manager.UserId() : std::string();
}

SocialPlatform MySocialHelper::GetSocialPlatform() {
    return IsLogin() ? SocialPlatform::Facebook : SocialPlatform::Guest;
}

}  // namespace kestova
