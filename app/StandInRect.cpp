/*
 * Creates a child object and gives it a rect transform in one step, so that screens can be laid
 * out in code.
 */
#include "app/StandInRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace kestova::app {

engine::GameObject& Rect(engine::World& world, engine::GameObject& parent, const std::string& name,
                         engine::Vec2 position, engine::Vec2 size, bool stretch) {
    engine::GameObject& go = world.CreateObject(name, &parent.transform());
    engine::ui::RectData d;
    // When stretched, `size` is added to the parent's size, so {0, 0} fills it exactly; otherwise
    // it is the rect's own size.
    d.anchorMin = stretch ? engine::Vec2{0, 0} : engine::Vec2{0.5f, 0.5f};
    d.anchorMax = stretch ? engine::Vec2{1, 1} : engine::Vec2{0.5f, 0.5f};
    d.anchoredPosition = position;
    d.sizeDelta = size;
    go.AddComponent<engine::ui::RectTransform>().SetData(d);
    return go;
}

}  // namespace kestova::app
