#include "social/network/MySocialHelper.h"

#include <memory>

#include "engine/core/Log.h"
#include "framework/backend/AnalyticsHelper.h"
#include "social/network/FacebookMananger.h"

namespace kestova {

void MySocialHelper::Initialize(std::function<void()> action) {
    auto& manager = FacebookMananger::Get();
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

bool MySocialHelper::IsLogin() { return FacebookMananger::Get().IsLogin(); }

void MySocialHelper::Login(SocialPlatform socialPlatform, std::function<void()> action) {
    if (socialPlatform != SocialPlatform::Facebook) return;
    FacebookMananger::Get().Login([action = std::move(action)] {
        LoginChanged.Invoke();
        if (action) action();
    });
}

void MySocialHelper::Logout(SocialPlatform socialPlatform) {
    if (socialPlatform == SocialPlatform::Facebook) {
        FacebookMananger::Get().Logout();
        LoginChanged.Invoke();
    }
    AnalyticsHelper::RefreshHashCode();
}

std::string MySocialHelper::GetSocailId() {
    auto& manager = FacebookMananger::Get();
    return manager.IsLogin() ? manager.UserId() : std::string();
}

SocialPlatform MySocialHelper::GetSocialPlatform() {
    return IsLogin() ? SocialPlatform::Facebook : SocialPlatform::Guest;
}

}  // namespace kestova
