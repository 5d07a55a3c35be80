// The avatar widget of every player list: a built-in avatar by name, or the social picture, cached.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Routine.h"

namespace engine {
struct Sprite;
}

namespace kestova {

class CityPlayer;

class PlayerAvatarUI : public engine::Component {
public:
    static constexpr int kBuiltInCount = 17;
    static constexpr const char* kDefault = "Avatars/1.png";
    static constexpr const char* kPlaceholder = "Avatars/facebook.png";
    static constexpr float kRetrySeconds = 2.0f;

    // Pictures of social users by id, shared by every widget for the run.
    inline static std::map<std::string, std::shared_ptr<engine::Sprite>> PlayerAvatars;

    // Shows `player`'s avatar (null: the default); the last call wins.
    void UpdatePlayer(const CityPlayer* player);

    // "Avatars/<n>.png" for n in 1..17: the only names a widget shows.
    static bool IsBuiltIn(const std::string& avatar);
    // The picture address of a social user on the simulated network; empty unless the id is digits.
    static std::string PictureAddress(const std::string& socialId);
    // "Caches/Images/Image_" + Base64 of the address + ".jpg".
    static std::string CacheFileName(const std::string& address);

private:
    engine::Routine LoadPicture(std::string socialId);
    void Show(const std::shared_ptr<engine::Sprite>& sprite);
    void ShowAsset(const std::string& name);
};

KESTOVA_DECLARE_COMPONENT(PlayerAvatarUI);

}  // namespace kestova
