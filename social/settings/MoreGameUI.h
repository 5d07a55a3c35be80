// One other game in the settings screen's more-games list: its icon, and its address opened on a tap.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "framework/ScriptConfig.h"

namespace kestova {

struct MoreGameItemConfig {
    std::string icon;
    std::string url;

    template <class V>
    void Map(V& v) {
        v("icon", icon);
        v("url", url);
    }
};

// Android/MoreGameConfig.asset: the games shown, in order.
struct MoreGameConfig : ScriptConfig<MoreGameConfig> {
    std::vector<MoreGameItemConfig> Configs;

    template <class V>
    void Map(V& v) {
        v("Configs", Configs);
    }
};

class MoreGameUI : public engine::Component {
public:
    static constexpr const char* kTemplate = "more_game_ui.prefab";

    // Only http and https addresses are opened; anything else is logged and ignored.
    void OnStart(const MoreGameItemConfig& config);
    static bool IsWebAddress(const std::string& url);
};

KESTOVA_REGISTER_COMPONENT(MoreGameUI);

}  // namespace kestova
