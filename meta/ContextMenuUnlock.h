// The build event's unlock popup: previews an event look on its apartment placement and builds it for tokens.
#pragma once

#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "framework/SaleConfigs.h"

namespace engine::ui {
class Button;
}

namespace kestova {

class VisableScene;

class ContextMenuUnlock : public engine::Component {
public:
    static constexpr const char* kTips = "Scenes/EarnActivityTipsScene.prefab";

    // `callback` hears once whether the look was paid for; a template missing one of its parts does nothing.
    void OnStart(VisableScene& apartmentScene, const BuildThemeConfig& buildThemeConfig,
                 std::function<void(bool)> callback);

private:
    void Finish(bool result);

    BuildThemeConfig config_;
    std::function<void(bool)> callback_;
    engine::Handle<VisableScene> scene_;
    engine::Handle<engine::GameObject> panel_;
    engine::Handle<engine::ui::Button> close_, cancel_, save_;
    bool finished_ = false;
};

KESTOVA_DECLARE_COMPONENT(ContextMenuUnlock);

}  // namespace kestova
