// One other game in the settings screen's more-games list: its icon, and its address opened on a tap.
#pragma once

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "framework/GeneralConfigs.h"

namespace kestova {

class MoreGameUI : public engine::Component {
public:
    static constexpr const char* kTemplate = "more_game_ui.prefab";

    // Only http and https addresses are opened; anything else is logged and ignored.
    void OnStart(const MoreGameItemConfig& config);
    static bool IsWebAddress(const std::string& url);
};

KESTOVA_DECLARE_COMPONENT(MoreGameUI);

}  // namespace kestova
