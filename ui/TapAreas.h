// Invisible tap catchers: a graphic that draws nothing, and a button whose tap area is its children's.
#pragma once

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace kestova {

// Draws nothing and catches every tap inside its rectangle.
class UIEmpty : public engine::ui::Graphic {
protected:
    void OnPopulateMesh(engine::ui::UiMesh& mesh) override { mesh.Clear(); }
};

// Taps count only on the rectangles of its direct children's graphics (taken at creation).
class UIRaycasts : public engine::ui::Graphic {
public:
    std::vector<engine::Handle<engine::ui::Graphic>> graphics;
    bool IsRaycastLocationValid(engine::Vec2 screenPoint) const override;

protected:
    void Awake() override;
    void OnPopulateMesh(engine::ui::UiMesh& mesh) override { mesh.Clear(); }
};

KESTOVA_DECLARE_COMPONENT(UIEmpty);
KESTOVA_DECLARE_COMPONENT(UIRaycasts);

}  // namespace kestova
