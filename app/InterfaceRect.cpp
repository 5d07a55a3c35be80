/*
 * Assembles interface objects from components, one layer on another: Rect makes the child and its
 * anchors, Caption puts a label on such a child, and Tile combines a coloured rect, a button and a
 * stretched caption.
 */
#include "app/InterfaceRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace kestova::app {

engine::GameObject& Rect(engine::World& world, engine::GameObject& parent, const std::string& name,
                         engine::Vec2 position, engine::Vec2 size, bool stretch) {
    engine::GameObject& go = world.CreateObject(name, &parent.transform());
    engine::ui::RectData d;
    // Stretched anchors span the parent from corner to corner; otherwise both anchors meet at its
    // centre.
    d.anchorMin = stretch ? engine::Vec2{0, 0} : engine::Vec2{0.5f, 0.5f};
    d.anchorMax = stretch ? engine::Vec2{1, 1} : engine::Vec2{0.5f, 0.5f};
    d.anchoredPosition = position;
    d.sizeDelta = size;
    go.AddComponent<engine::ui::RectTransform>().SetData(d);
    return go;
}

engine::ui::Text& Caption(engine::World& world, engine::GameObject& parent, const std::string& text, int size,
                          const std::string& name, engine::Vec2 position, engine::Vec2 area) {
    // The name decides the layout: only "Text" stretches over the parent, and any other name is
    // centred and needs its own area, which is zero by default.
    const bool stretch = name == "Text";
    auto& t = Rect(world, parent, name, position, area, stretch).AddComponent<engine::ui::Text>();
    t.SetText(text);
    t.fontSize = size;
    t.alignment = engine::ui::TextAnchor::MiddleCenter;
    t.SetColor({1, 1, 1, 1});
    // The label takes no pointer hits, so a press on a tile's caption reaches its button.
    t.raycastTarget = false;
    return t;
}

engine::ui::Button& Tile(engine::World& world, engine::GameObject& parent, const std::string& name,
                         engine::Vec2 position, engine::Vec2 size, engine::Color color, const std::string& text) {
    engine::GameObject& go = Rect(world, parent, name, position, size);
    go.AddComponent<engine::ui::Image>().SetColor(color);
    auto& button = go.AddComponent<engine::ui::Button>();
    Caption(world, go, text, 40);
    return button;
}

}  // namespace kestova::app
