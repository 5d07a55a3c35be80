// One inbox row as every source describes it: icon, texts, avatars, buttons and embedded items.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "social/players/CityPlayer.h"
#include "ui/ButtonConfig.h"

namespace engine {
class Sprite;
}

namespace kestova {

struct InboxMessageData {
    std::string icon;  // sprite name without ".png"
    std::shared_ptr<engine::Sprite> icon_sprite;  // wins over icon
    std::string icon_title;
    std::string title;
    std::string message;
    std::optional<std::vector<CityPlayer>> players;
    std::optional<std::vector<ButtonConfig>> buttons;
    std::optional<std::vector<PrefabConfig>> prefabs;
};

// Kept for the message family's record set; nothing builds one.
struct ServerMessageData {};

}  // namespace kestova
