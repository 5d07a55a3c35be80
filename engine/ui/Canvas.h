// A root of interface drawing: its sorting order among canvases, render mode and camera.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace engine::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
public:
    // Higher orders draw over lower ones and get pointer events first.
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // A camera canvas lies in this camera's view, draws among its renderers by sorting order and takes
    // pointers through it; without a live camera it draws as an overlay.
    Handle<Camera> worldCamera;
    // How far in front of its camera a camera canvas lies.
    float planeDistance = 100;

    // The camera a root canvas draws through; null for an overlay.
    Camera* drawingCamera() const;

    // Set by the interface system from the canvas scaler (1 without one).
    float scaleFactor() const { return scaleFactor_; }
    // A canvas inside another canvas draws as part of it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    RectTransform& rectTransform() const;

protected:
    void Awake() override;

private:
    friend class UiSystem;
    float scaleFactor_ = 1;
};

// The canvas's input switch: without it, or disabled, nothing in the canvas receives pointer events.
class GraphicRaycaster : public Component {};

KESTOVA_DECLARE_COMPONENT(Canvas);
KESTOVA_DECLARE_COMPONENT(GraphicRaycaster);

}  // namespace engine::ui
