// Scales a root canvas with the screen so layouts made for one resolution fit every screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ScalerMath.h"

namespace engine::ui {

class CanvasScaler : public Component {
public:
    ScalerSettings settings;

    Vec2 referenceResolution() const { return settings.referenceResolution; }
    // Copies the scale mode, match mode and match of another scaler.
    void CopyModesFrom(const CanvasScaler& other) {
        settings.scaleMode = other.settings.scaleMode;
        settings.screenMatchMode = other.settings.screenMatchMode;
        settings.matchWidthOrHeight = other.settings.matchWidthOrHeight;
    }
};

}  // namespace engine::ui

// Template text of a scaler's settings: an object whose members each may be left out.
template <>
struct engine::FieldCodec<engine::ui::ScalerSettings> {
    static bool Read(const nlohmann::json& j, ui::ScalerSettings& out, FieldReadContext& ctx);
    static void Write(const ui::ScalerSettings& s, nlohmann::json& out, FieldWriteContext&);
};

namespace engine::ui {

KESTOVA_DECLARE_COMPONENT(CanvasScaler);

}  // namespace engine::ui
