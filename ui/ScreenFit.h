// Components that fit a screen template to the device: aspect shrink and pull-in, the safe area, a scale
// for screens narrower than 16:9 and mouse-wheel zoom on desktops.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/DelayBehaviour.h"

namespace kestova {

// The screen's width and height in pixels, as the device reports them.
engine::Vec2 DeviceScreenSize();

// Shrinks to 0.85 on screens narrower than the 16:9 its canvas matches.
class AutoFit : public engine::Component {
public:
    // Editing aid: puts the object under a new "<name>_wrapper" that carries the 0.85 scale.
    void Wrapper();

protected:
    void Start() override;
};

// Pulls its anchored Y to 0.8 on screens narrower than the 16:9 its canvas matches.
class TopFit : public engine::Component {
protected:
    void Start() override;
};

// Anchors its panel to the safe area, made symmetric about the screen's centre.
class SafeAreaUI : public engine::Component {
public:
    engine::Handle<engine::ui::RectTransform> _panel;

protected:
    void Awake() override;
    void Start() override;
};

// Scales the object down on screens narrower than 16:9, following window-size changes.
class UIScreenSize : public engine::Component {
protected:
    void Awake() override;

private:
    void Fit();
};

// Zooms the object about the pointer with the mouse wheel.
class ResizeOnMouseWheel : public engine::Component {
public:
    float startSize = 1;
    float minSize = 0.75f;
    float maxSize = 1;
    float zoomRate = 5;

    // s > 0 zooms in; the point under the pointer stays where it is.
    void ChangeZoom(float s);
    void SetZoom(float t);
    // The wheel as the "Mouse ScrollWheel" axis: one notch is 0.1.
    static float ScrollWheelAxis();

protected:
    void Update() override;
};

// Marks a template as a tap-to-close dialog; it has no behaviour of its own.
class ClickDialogUI : public DelayBehaviour {};

KESTOVA_DECLARE_COMPONENT(AutoFit);
KESTOVA_DECLARE_COMPONENT(TopFit);
KESTOVA_DECLARE_COMPONENT(SafeAreaUI);
KESTOVA_DECLARE_COMPONENT(UIScreenSize);
KESTOVA_DECLARE_COMPONENT(ResizeOnMouseWheel);
KESTOVA_DECLARE_COMPONENT(ClickDialogUI);

}  // namespace kestova
