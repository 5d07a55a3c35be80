// The one grey layer: dims everything below the top popup and swallows taps outside it.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "framework/SingletonBehaviour.h"
#include "ui/UICanvas.h"

namespace kestova {

class BackgroundHelper : public SingletonBehaviour<BackgroundHelper> {
public:
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr int kBelowTop = 40;

    engine::Handle<kestova::UICanvas> UICanvas;
    engine::Handle<engine::ui::Image> Background;

    // Recomputes order, tap blocking and target grey from every screen stack and starts a 1 s fade
    // on real time.
    void UpdateLayer(float grayColor);

    // Routes the screen stacks' grey-layer updates here.
    static void Install();

protected:
    void Awake() override;
};

}  // namespace kestova
