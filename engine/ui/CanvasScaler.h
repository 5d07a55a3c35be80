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
    static bool Read(const nlohmann::json& j, ui::ScalerSettings& out, FieldReadContext& ctx) {
        if (!j.is_object()) return false;
        ui::ScalerSettings s = out;
        bool ok = true;
        if (j.contains("scaleMode")) ok &= FieldCodec<ui::ScaleMode>::Read(j["scaleMode"], s.scaleMode, ctx);
        if (j.contains("scaleFactor")) ok &= FieldCodec<float>::Read(j["scaleFactor"], s.scaleFactor, ctx);
        if (j.contains("referenceResolution"))
            ok &= FieldCodec<Vec2>::Read(j["referenceResolution"], s.referenceResolution, ctx);
        if (j.contains("screenMatchMode"))
            ok &= FieldCodec<ui::ScreenMatchMode>::Read(j["screenMatchMode"], s.screenMatchMode, ctx);
        if (j.contains("matchWidthOrHeight"))
            ok &= FieldCodec<float>::Read(j["matchWidthOrHeight"], s.matchWidthOrHeight, ctx);
        if (ok) out = s;
        return ok;
    }
    static nlohmann::json Write(const ui::ScalerSettings& s, FieldWriteContext&) {
        return {{"scaleMode", static_cast<int>(s.scaleMode)},
                {"scaleFactor", s.scaleFactor},
                {"referenceResolution", nlohmann::json::array({s.referenceResolution.x, s.referenceResolution.y})},
                {"screenMatchMode", static_cast<int>(s.screenMatchMode)},
                {"matchWidthOrHeight", s.matchWidthOrHeight}};
    }
};

namespace engine::ui {

KESTOVA_REGISTER_COMPONENT(CanvasScaler, Field("settings", &CanvasScaler::settings));

}  // namespace engine::ui
