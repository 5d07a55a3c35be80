// The social sign-in facade screens and services call; raises LoginChanged after each sign-in answer and
// each sign-out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "social/network/SocialPlatform.h"

namespace kestova {

class MySocialHelper {
public:
    // Seconds start-up waits for the network before it goes on as a guest.
    static constexpr float kInitializeWaitSeconds = 10.0f;

    inline static engine::Event<> LoginChanged;

    static std::vector<SocialPlatform> GetSocialPlatforms() { return {SocialPlatform::Facebook}; }
    // Runs `action` once: when the network has initialised, failed to, or not answered in 10 s.
    static void Initialize(std::function<void()> action = nullptr);
    static bool IsLogin();
    static void Login(SocialPlatform socialPlatform, std::function<void()> action = nullptr);
    static void Logout(SocialPlatform socialPlatform);
    static std::string GetSocailId();
    static SocialPlatform GetSocialPlatform();

    // Drops every LoginChanged listener; tests call it between cases.
    static void ResetForTests() { LoginChanged.Clear(); }
};

}  // namespace kestova
