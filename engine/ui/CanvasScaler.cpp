/*
 * Converts the canvas scaler's settings to and from one JSON object, and registers the component
 * with those settings as its single field. Keys missing from the JSON keep the value the target
 * already had.
 */
#include "engine/ui/CanvasScaler.h"

#include <nlohmann/json.hpp>

bool engine::FieldCodec<engine::ui::ScalerSettings>::Read(const nlohmann::json& j, ui::ScalerSettings& out,
                                                          FieldReadContext& ctx) {
    if (!j.is_object()) return false;
    // Reading goes into a copy, so one bad field leaves the target wholly unchanged instead of
    // half updated.
    ui::ScalerSettings s = out;
    bool ok = true;
    // The &= does not short-circuit, so the remaining fields are still read after one fails, and a
    // later success cannot hide the failure.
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

void engine::FieldCodec<engine::ui::ScalerSettings>::Write(const ui::ScalerSettings& s, nlohmann::json& out,
                                                           FieldWriteContext&) {
    // Both enums are written as their integer values, so reordering the enumerators would change
    // what saved data means.
    out = {{"scaleMode", static_cast<int>(s.scaleMode)},
           {"scaleFactor", s.scaleFactor},
           {"referenceResolution", nlohmann::json::array({s.referenceResolution.x, s.referenceResolution.y})},
           {"screenMatchMode", static_cast<int>(s.screenMatchMode)},
           {"matchWidthOrHeight", s.matchWidthOrHeight}};
}

namespace engine::ui {

KESTOVA_DEFINE_COMPONENT(CanvasScaler, Field("settings", &CanvasScaler::settings));

}  // namespace engine::ui
