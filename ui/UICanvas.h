// A screen's main canvas wrapper: adds the pointer-input switch and the content root.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "ui/BackgroundCanvas.h"

namespace kestova {

class UICanvas : public BackgroundCanvas {
public:
    engine::Handle<engine::ui::GraphicRaycaster> Raycaster;

protected:
    void Awake() override;
};

KESTOVA_DECLARE_COMPONENT(UICanvas);

}  // namespace kestova
