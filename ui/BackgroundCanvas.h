// A screen's canvas wrapper: the canvas with its scaler, render mode and sorting order, in the "UI Camera".
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/SceneCanvas.h"

namespace kestova {

class BackgroundCanvas : public SceneCanvas {
public:
    engine::Handle<engine::ui::CanvasScaler> CanvasScaler;
    engine::Handle<engine::ui::Canvas> Canvas;
    // Applied at creation; a template may set an overlay instead.
    engine::ui::RenderMode _renderMode = engine::ui::RenderMode::ScreenSpaceCamera;

    // The canvas of this object (added when missing).
    engine::ui::Canvas& canvas();

protected:
    // Takes the scaler and canvas of its object and puts the canvas in the "UI Camera".
    void Awake() override;
};

KESTOVA_DECLARE_COMPONENT(BackgroundCanvas);

}  // namespace kestova
