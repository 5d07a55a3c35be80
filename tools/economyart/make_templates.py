#!/usr/bin/env python3
"""Writes the economy's popup and item-view templates into content/bundles/economy/.

Run it again after changing it; never edit its output by hand."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "bundles", "economy")

PANEL = [0.98, 0.93, 0.82, 1]
INK = [0.36, 0.22, 0.12, 1]
GREEN = [0.3, 0.68, 0.32, 1]
GOLD = [0.95, 0.72, 0.2, 1]
DIM = [0, 0, 0, 0.55]
# The landscape reference, expanded: the whole 1920 x 1080 area shows on every window shape.
LANDSCAPE = {"referenceResolution": [1920, 1080], "screenMatchMode": 1}


def node(name, pos=(0, 0), size=(0, 0), stretch=False, components=(), children=(), active=True):
    rect = {
        "anchorMin": [0, 0] if stretch else [0.5, 0.5],
        "anchorMax": [1, 1] if stretch else [0.5, 0.5],
        "pivot": [0.5, 0.5],
        "anchoredPosition": list(pos),
        "sizeDelta": list(size),
    }
    return {"name": name, "active": active, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "rect": rect, "components": list(components), "children": list(children)}


def scaled(tree, factor):
    """Shrinks a panel laid out taller than the landscape reference, about its own centre."""
    tree["transform"]["scale"] = [factor, factor, 1]
    return tree


def comp(kind, **fields):
    return {"type": kind, "enabled": True, "fields": fields}


def image(color, raycast=False):
    return comp("Image", color=color, raycastTarget=raycast)


def text(value, size, color=INK):
    return comp("Text", text=value, fontSize=size, alignment=4, color=color, raycastTarget=False)


def label(name, value, pos, size, font, color=INK, extra=()):
    return node(name, pos, size, components=[text(value, font, color), *extra])


def screen(name, content):
    """A popup object: its screen component and canvas on the root, scaled from the landscape reference;
    its first child the part that the opening effects move."""
    return {"name": name, "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [comp(name), comp("Canvas"), comp("GraphicRaycaster"), comp("SceneCanvas"),
                           comp("CanvasScaler", settings=LANDSCAPE)],
            "children": [content]}


def exchange_scene():
    bg = node("bg", size=(860, 900), components=[image(PANEL, True)], children=[
        node("title_bg", (0, 360), (700, 120), components=[image(GOLD)], children=[
            label("title", "", (0, 0), (680, 110), 64, [1, 1, 1, 1])]),
        node("icon", (0, 120), (240, 240), components=[image([1, 1, 1, 1])]),
        label("number", "x1", (0, -40), (400, 90), 64),
        label("message", "", (0, -150), (760, 120), 42),
        node("exchange_btn", (0, -320), (420, 140), components=[image(GREEN, True), comp("Button")], children=[
            label("number", "0", (30, 0), (300, 120), 60, [1, 1, 1, 1])]),
    ])
    common = node("CommonPopup", stretch=True, children=[bg])
    return screen("ExchangeBoosterScene", node("Canvas", stretch=True, children=[common]))


def coins_tip_scene():
    parts = [
        node("panel", (0, 60), (820, 560), components=[image(PANEL)]),
        node("coin", (0, 220), (200, 200), components=[
            comp("Image", color=[1, 1, 1, 1], raycastTarget=False, sprite="Sprites/UI/icon_booster_coins.png")]),
        label("title", "Coins", (0, 40), (760, 100), 64),
        label("message", "Win levels to earn coins", (0, -80), (760, 140), 44),
    ]
    background = node("background", stretch=True, components=[image(DIM, True), comp("Button")], children=parts)
    return screen("CoinsTipScene", node("Canvas", stretch=True, children=[background]))


def reward_scene():
    background = node("background", size=(900, 1000), components=[image(PANEL, True)], children=[
        label("title_label", "", (0, 0), (820, 120), 68),
        node("content", (0, 40), (820, 300), components=[
            comp("HorizontalLayoutGroup")]),
        node("reward_button", (0, -360), (440, 140), components=[image(GREEN, True), comp("Button")], children=[
            label("label", "", (0, 0), (420, 120), 58, [1, 1, 1, 1])]),
    ])
    return screen("RewardScene", node("Canvas", stretch=True, children=[background]))


def item_view(name, size):
    """One granted item: icon, count and title; the view fills itself from the grant it is given."""
    return node(name, size=size, components=[comp("BoosterNumberUI")], children=[
        node("icon", (0, 30), (size[0] * 0.7, size[0] * 0.7), components=[image([1, 1, 1, 1])]),
        node("number", (0, -size[1] * 0.36), (size[0], 60), components=[text("", 44), comp("XLongNumberUI")]),
        label("title", "", (0, size[1] * 0.45), (size[0] * 1.4, 50), 34),
    ])


def fly_mini():
    return node("booster_fly_mini_ui", size=(90, 90), components=[image([1, 1, 1, 1])])


def lock_view():
    # The greyed button shows the lock; this rounded tag names the unlock level. It is small enough to sit
    # inside a round booster button as well as a rounded tile.
    tag = comp("Image", sprite="Sprites/UI/toast_bg.png", type=1, border=[30, 30, 30, 30], raycastTarget=False)
    return node("booster_lock_ui", size=(160, 64), components=[tag], children=[
        label("label", "", (0, 0), (150, 60), 32, [1, 1, 1, 1])])


def write(path, tree):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(tree, out, indent=1)
        out.write("\n")


def main():
    write("Scenes/ExchangeBoosterScene.prefab", exchange_scene())
    write("Scenes/CoinsTipScene.prefab", coins_tip_scene())
    write("Scenes/RewardScene.prefab", reward_scene())
    write("receive_booster_ui.prefab", item_view("receive_booster_ui", (220, 260)))
    write("booster_fly_ui.prefab", item_view("booster_fly_ui", (200, 240)))
    write("booster_fly_mini_ui.prefab", fly_mini())
    write("booster_lock_ui.prefab", lock_view())


if __name__ == "__main__":
    main()
