// The social sign-in platforms, with their wire values, and a screen's sign-in button for one of them.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"

namespace engine::ui {
class Button;
}

namespace kestova {

enum class SocialPlatform : std::int32_t { Guest = 0, Facebook = 1, Google = 2, Twitter = 3, Apple = 4, Wechat = 5 };

// Shown only while MySocialHelper::GetSocialPlatforms lists its platform.
struct SocialPlatformButton {
    SocialPlatform socialPlatform = SocialPlatform::Guest;
    engine::Handle<engine::ui::Button> button;
};

}  // namespace kestova
