// What the screen framework needs of a screen's canvas: drawing order, input switch, alpha and the root it
// moves.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace kestova {

// The UI toolkit's canvas wrapper derives from this and maps it onto real canvases; on its own
// it keeps the values, which is all the stacks and headless tests need.
class SceneCanvas : public engine::Component {
public:
    virtual void UpdateLayer(int layer) { sortingOrder_ = layer; }
    virtual int GetLayer() const { return sortingOrder_; }
    // The canvas stops or starts receiving touches.
    virtual void SetGraphicRaycaster(bool raycaster) { raycaster_ = raycaster; }
    virtual bool GetGraphicRaycaster() const { return raycaster_; }
    // The alpha of the canvas's alpha group.
    virtual float Alpha() const { return alpha_; }
    virtual void SetAlpha(float alpha) { alpha_ = alpha; }
    // Height of the scaler's reference resolution.
    virtual float ReferenceHeight() const { return referenceHeight_; }
    void SetReferenceHeight(float h) { referenceHeight_ = h; }
    // The first child, which scale and slide effects move; null without children.
    virtual engine::Transform* Root() const;

private:
    int sortingOrder_ = 0;
    bool raycaster_ = true;
    float alpha_ = 1.0f;
    float referenceHeight_ = 1080.0f;
};

}  // namespace kestova
