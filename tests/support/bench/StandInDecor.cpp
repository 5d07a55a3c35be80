/*
 * Adds the moving parts of the start screen under its root: a rich text line with an animated coin
 * drawn pixel by pixel, a number, a breathing effect on a button that the caller owns, and a road
 * with a car. Place sets up each new object with a fixed size around one anchor point, and Box
 * adds a coloured image to it. Objects that get a moving component are switched off while they are
 * set up and switched on when complete.
 */
#include "tests/support/bench/StandInDecor.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/AmbientMovers.h"
#include "ui/LoopEffects.h"
#include "ui/NumberUI.h"
#include "ui/RichText.h"

namespace kestova::app {
namespace {

// Both anchors are the same point, so the object keeps its own size whatever the parent's size,
// and the position is an offset from that point. The default is the parent's centre; {0, 0.5} is
// the middle of its left edge.
engine::GameObject& Place(engine::World& world, engine::GameObject& parent, const std::string& name,
                          engine::Vec2 position, engine::Vec2 size, engine::Vec2 anchor = {0.5f, 0.5f}) {
    engine::GameObject& go = world.CreateObject(name, &parent.transform());
    engine::ui::RectData d;
    d.anchorMin = anchor;
    d.anchorMax = anchor;
    d.anchoredPosition = position;
    d.sizeDelta = size;
    go.AddComponent<engine::ui::RectTransform>().SetData(d);
    return go;
}

// A coin turning: its width narrows and widens over four frames.
RichText::SpriteGroup CoinFrames() {
    RichText::SpriteGroup group;
    group.name = "coin";
    // Wide, narrower, edge-on and wider again: the last frame repeats the second, so the loop
    // turns back without a jump.
    const int widths[] = {30, 20, 8, 20};
    for (int f = 0; f < 4; ++f) {
        engine::Image pixels(32, 32, {0, 0, 0, 0});
        const float half = widths[f] / 2.f;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The centre is 15.5 because the pixels run from 0 to 31. This is the equation of
                // an ellipse, with r below 1 inside it. In the 8 wide frame half is 4: on row 15,
                // x = 11 gives r of about 1.27 and stays transparent, x = 12 gives 0.77 and is
                // rim, x = 13 gives 0.39 and is gold.
                const float dx = (x - 15.5f) / half, dy = (y - 15.5f) / 15.5f;
                const float r = dx * dx + dy * dy;
                if (r < 1)
                    pixels.SetPixel(
                        x, y, r < 0.6f ? engine::Rgba8{250, 200, 40, 255} : engine::Rgba8{170, 110, 20, 255});
            }
        }
        engine::AssetRef<engine::Sprite> frame;
        frame.asset =
            engine::Sprite::Create(std::make_shared<engine::Texture>(pixels, "coin" + std::to_string(f)));
        group.sprites.push_back(frame);
    }
    return group;
}

// Takes no raycasts, so the car's parts never catch a tap meant for something behind them.
engine::ui::Image& Box(engine::World& world, engine::GameObject& parent, const std::string& name,
                       engine::Vec2 at, engine::Vec2 size, engine::Color colour) {
    auto& image = Place(world, parent, name, at, size).AddComponent<engine::ui::Image>();
    image.SetColor(colour);
    image.raycastTarget = false;
    return image;
}

}  // namespace

void AddStandInDecor(engine::World& world, engine::GameObject& root, engine::GameObject& button) {
    engine::GameObject& price = Place(world, root, "Price", {0, 380}, {1000, 140});
    auto& label = price.AddComponent<RichText>();
    label.fontSize = 64;
    label.alignment = engine::ui::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    // The img tag in the text finds these frames by the group's name, so "coin" must stay the same
    // in both places.
    label.SetSpriteGroup(CoinFrames());
    label.SetText("<c=#ffd040>Gold</c> <u>pack</u> 120 <img=coin,0,3,0.12>");

    engine::GameObject& count = Place(world, root, "Count", {0, 250}, {600, 100});
    auto& text = count.AddComponent<engine::ui::Text>();
    text.fontSize = 56;
    text.alignment = engine::ui::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    count.AddComponent<ShortNumberUI>().UpdateNumber(12345);

    // Breathe is added while the button is off, and becomes active together with it when it is
    // switched on again.
    button.SetActive(false);
    button.AddComponent<Breathe>();
    button.SetActive(true);

    // The road along the bottom and a car that crosses it; faster than the default so it shows often.
    engine::GameObject& road = Place(world, root, "Road", {0, -860}, {1080, 120}, {0.5f, 0.5f});
    road.AddComponent<engine::ui::Image>().SetColor({0.25f, 0.25f, 0.3f, 1});
    road.GetComponent<engine::ui::Image>()->raycastTarget = false;
    // Anchored to the road's left edge, so x = 0 is where the road begins.
    engine::GameObject& car = Place(world, road, "Car", {0, 40}, {200, 90}, {0, 0.5f});
    // Off until the body, the wheels and the duration are in place; otherwise LoopCarUI would
    // become active before duration_min is set.
    car.SetActive(false);
    Box(world, car, "body", {0, 10}, {200, 70}, {0.85f, 0.2f, 0.2f, 1});
    Box(world, car, "Front Wheel", {60, -35}, {40, 40}, {0.1f, 0.1f, 0.1f, 1});
    Box(world, car, "Back Wheel", {-60, -35}, {40, 40}, {0.1f, 0.1f, 0.1f, 1});
    car.AddComponent<LoopCarUI>().duration_min = 0.001f;
    car.SetActive(true);
}

}  // namespace kestova::app
