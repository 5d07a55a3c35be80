// A rich-text label on an interface canvas of a headless world, for parser and effect tests.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestScene.h"
#include "ui/RichText.h"
#include "ui/TextEffect.h"

namespace kestova::testing {

class RichTextScene : public UiTestScene {
public:
    RichTextScene() : canvas(&AddCanvas("Canvas", 0)) {}

    // A label of the default font, size 20, in a rect of the given size centred on the screen.
    RichText& AddLabel(engine::Vec2 size = {400, 200}, const std::string& name = "label") {
        engine::GameObject& go = AddRect(canvas->gameObject(), name, {0, 0}, size);
        auto& label = go.AddComponent<RichText>();
        label.fontSize = 20;
        return label;
    }

    engine::ui::Canvas* canvas;
};

// A one-colour square sprite for inline images.
inline std::shared_ptr<engine::Sprite> SquareSprite(const std::string& name, engine::Rgba8 colour) {
    engine::Image pixels(8, 8, colour);
    return engine::Sprite::Create(std::make_shared<engine::Texture>(pixels, name));
}

inline RichText::SpriteGroup Group(const std::string& name, int sprites) {
    RichText::SpriteGroup group;
    group.name = name;
    for (int k = 0; k < sprites; ++k) {
        engine::AssetRef<engine::Sprite> ref;
        ref.asset = SquareSprite(name + std::to_string(k), {static_cast<uint8_t>(40 * k), 100, 200, 255});
        group.sprites.push_back(ref);
    }
    return group;
}

}  // namespace kestova::testing
