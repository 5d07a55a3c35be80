// What the screen framework needs of a screen's canvas: drawing order, input switch, alpha and the root it
// moves.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace kestova {

// Works on the interface canvas, ray caster, alpha group and scaler on its own object when
// they are there, and keeps plain values when they are not (headless screens). The UI toolkit's
// canvas wrapper derives from it.
class SceneCanvas : public engine::Component {
public:
    virtual void UpdateLayer(int layer);
    virtual int GetLayer() const;
    // The canvas stops or starts receiving touches.
    virtual void SetGraphicRaycaster(bool raycaster);
    virtual bool GetGraphicRaycaster() const;
    // The alpha of the canvas's alpha group.
    virtual float Alpha() const;
    virtual void SetAlpha(float alpha);
    // Height of the scaler's reference resolution.
    virtual float ReferenceHeight() const;
    void SetReferenceHeight(float h) { referenceHeight_ = h; }
    // The first child, which scale and slide effects move; null without children.
    virtual engine::Transform* Root() const;

private:
    int sortingOrder_ = 0;
    bool raycaster_ = true;
    float alpha_ = 1.0f;
    float referenceHeight_ = 1080.0f;
};

KESTOVA_DECLARE_COMPONENT(SceneCanvas);

}  // namespace kestova
