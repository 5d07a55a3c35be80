#!/usr/bin/python3
"""Draws the first rooms and writes their bundles, the room screen, the town map and the town list.

Writes content/rooms/<bundle>/ (rooms, their story lists and thumbnail cards; each room bundle holds
"RoomDetail.prefab", "MaterialsConfig.asset" and "details/background.png" under the same names, so they
are packed one bundle per folder and never indexed together) and content/bundles/meta/ and
content/bundles/lobby.assetbundle/ (the screens). Run it again after changing it; never edit its output.
"""
import json
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "uiart"))
from make_ui_art import tone  # noqa: E402  the interface sounds' tone maker
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stories  # noqa: E402  the story lists and their texts

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")
ROOMS = os.path.join(CONTENT, "rooms")
BUNDLES = os.path.join(CONTENT, "bundles")

INK = [0.36, 0.22, 0.12, 1]
WHITE = [1, 1, 1, 1]
PANEL = [0.98, 0.93, 0.82, 0.96]
GREEN = [0.3, 0.68, 0.32, 1]
GOLD = [0.95, 0.72, 0.2, 1]
BLUE = [0.3, 0.55, 0.85, 1]

ROOM_W, ROOM_H = 2400, 1080


# ---- templates

def node(name, pos=(0, 0), size=(0, 0), stretch=False, components=(), children=(), active=True, tag="",
         anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    rect = {"anchorMin": [0, 0] if stretch else list(anchor), "anchorMax": [1, 1] if stretch else list(anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    return {"name": name, "active": active, "layer": 0, "tag": tag,
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "rect": rect, "components": list(components), "children": list(children)}


def comp(kind, **fields):
    return {"type": kind, "enabled": True, "fields": fields}


def image(color=WHITE, sprite=None, raycast=False, **more):
    fields = dict(color=color, raycastTarget=raycast, **more)
    if sprite:
        fields["sprite"] = sprite
    return comp("Image", **fields)


def text(value, size, color=INK):
    return comp("Text", text=value, fontSize=size, alignment=4, color=color, raycastTarget=False)


def label(name, value, pos, size, font, color=INK):
    return node(name, pos, size, components=[text(value, font, color)])


def button(name, pos, size, color, caption="", font=40, children=()):
    kids = list(children)
    if caption:
        kids.append(label("Text", caption, (0, 0), size, font, WHITE))
    return node(name, pos, size, components=[image(color, raycast=True), comp("Button")], children=kids)


def write_json(path, tree):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        json.dump(tree, out, indent=1)
        out.write("\n")


# ---- art

def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path)


def rgb(c, a=255):
    return (int(c[0] * 255), int(c[1] * 255), int(c[2] * 255), a)


def draw_background(path, wall, floor, accent):
    img = Image.new("RGBA", (ROOM_W // 2, ROOM_H // 2), rgb(wall))
    d = ImageDraw.Draw(img)
    w, h = img.size
    d.rectangle([0, int(h * 0.68), w, h], fill=rgb(floor))
    for x in range(0, w, 60):
        d.line([x, int(h * 0.68), x - 40, h], fill=rgb([c * 0.85 for c in floor]), width=2)
    for x in range(40, w, 160):
        d.rectangle([x, 30, x + 8, int(h * 0.66)], fill=rgb([c * 0.93 for c in wall]))
    d.rectangle([0, int(h * 0.66), w, int(h * 0.69)], fill=rgb(accent))
    save(img, path)


def draw_thing(path, kind, color, locked=False):
    """One look: a simple piece of furniture in a colour; the locked look is its grey outline."""
    size = (220, 220)
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    fill = (190, 190, 200, 110) if locked else rgb(color)
    edge = (120, 120, 130, 200) if locked else rgb([c * 0.6 for c in color])
    if kind == "counter":
        d.rounded_rectangle([10, 80, 210, 210], 14, fill=fill, outline=edge, width=6)
        d.rectangle([10, 70, 210, 96], fill=edge)
    elif kind == "table":
        d.ellipse([20, 60, 200, 120], fill=fill, outline=edge, width=6)
        d.rectangle([100, 110, 120, 200], fill=edge)
        d.rectangle([60, 195, 160, 210], fill=edge)
    elif kind == "chair":
        d.rectangle([60, 20, 160, 120], fill=fill, outline=edge, width=6)
        d.rectangle([50, 120, 170, 150], fill=fill, outline=edge, width=6)
        d.rectangle([60, 150, 76, 210], fill=edge)
        d.rectangle([144, 150, 160, 210], fill=edge)
    elif kind == "lamp":
        d.polygon([(60, 90), (160, 90), (130, 20), (90, 20)], fill=fill, outline=edge)
        d.rectangle([104, 90, 116, 190], fill=edge)
        d.ellipse([70, 185, 150, 210], fill=fill, outline=edge, width=4)
    elif kind == "plant":
        d.polygon([(70, 150), (150, 150), (138, 210), (82, 210)], fill=edge)
        for box in ([40, 40, 120, 150], [100, 30, 180, 150], [70, 0, 150, 130]):
            d.ellipse(box, fill=fill, outline=edge, width=4)
    elif kind == "picture":
        d.rectangle([30, 30, 190, 170], fill=edge)
        d.rectangle([44, 44, 176, 156], fill=fill)
        d.polygon([(50, 150), (100, 90), (140, 130), (170, 100), (170, 150)], fill=edge)
    elif kind == "shelf":
        for y in (50, 110, 170):
            d.rectangle([20, y, 200, y + 14], fill=edge)
        for x in range(36, 190, 34):
            d.rectangle([x, 60 + (x % 3) * 6, x + 22, 108], fill=fill)
    elif kind == "rug":
        d.ellipse([10, 120, 210, 210], fill=fill, outline=edge, width=8)
        d.ellipse([50, 140, 170, 190], outline=edge, width=5)
    else:  # door
        d.rounded_rectangle([50, 10, 170, 210], 10, fill=fill, outline=edge, width=8)
        d.ellipse([140, 110, 156, 126], fill=edge)
    save(img, path)


def draw_icon(path, color, kind):
    img = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([4, 4, 92, 92], fill=rgb(color), outline=(255, 255, 255, 255), width=5)
    d.text((32, 34), kind[:2].upper(), fill=(255, 255, 255, 255))
    save(img, path)


def draw_anchor(path):
    img = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([6, 6, 90, 90], fill=(255, 246, 214, 255), outline=(232, 160, 40, 255), width=7)
    d.rectangle([44, 24, 52, 72], fill=(232, 160, 40, 255))
    d.rectangle([24, 44, 72, 52], fill=(232, 160, 40, 255))
    save(img, path)


def draw_dot(path, r):
    img = Image.new("RGBA", (2 * r, 2 * r), (0, 0, 0, 0))
    ImageDraw.Draw(img).ellipse([0, 0, 2 * r - 1, 2 * r - 1], fill=(255, 255, 255, 235))
    save(img, path)


def draw_segment(path):
    img = Image.new("RGBA", (28, 8), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle([4, 0, 23, 7], 3, fill=(255, 255, 255, 220))
    save(img, path)


def draw_card(path, color, state):
    img = Image.new("RGBA", (440, 560), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    body = rgb(color) if state != "lock" else (150, 150, 160, 255)
    d.rounded_rectangle([10, 10, 430, 550], 30, fill=(255, 250, 238, 255), outline=(120, 80, 40, 255), width=8)
    d.rectangle([40, 60, 400, 400], fill=body)
    d.polygon([(40, 60), (220, 0 + 20), (400, 60)], fill=(200, 90, 60, 255) if state != "lock" else (110, 110, 120, 255))
    d.rectangle([180, 250, 260, 400], fill=(110, 70, 40, 255))
    if state == "lock":
        d.rounded_rectangle([170, 150, 270, 240], 12, fill=(80, 80, 90, 255))
        d.arc([185, 100, 255, 180], 180, 360, fill=(80, 80, 90, 255), width=14)
    if state == "completed":
        d.ellipse([300, 420, 400, 520], fill=(250, 200, 60, 255), outline=(160, 110, 20, 255), width=6)
        d.line([(325, 470), (345, 495), (380, 445)], fill=(255, 255, 255, 255), width=10)
    save(img, path)


# ---- rooms

# Placement: id, name, look kind, position in the room, price, prerequisites, line from the icon.
COFFEE_SHOP = {
    "id": "coffee_shop", "wall": [0.93, 0.84, 0.7], "floor": [0.62, 0.42, 0.28], "accent": [0.45, 0.28, 0.18],
    "colors": [[0.55, 0.33, 0.2], [0.2, 0.5, 0.6], [0.75, 0.25, 0.3]],
    "placements": [
        (10, "door", "door", (-900, -60), 0, ""),
        (11, "counter", "counter", (-450, -250), 120, "10"),
        (12, "shelf", "shelf", (-450, 160), 120, "10"),
        (13, "table", "table", (50, -300), 150, "11,12"),
        (14, "chair", "chair", (260, -300), 150, "13"),
        (15, "lamp", "lamp", (450, 150), 180, "13"),
        (16, "picture", "picture", (750, 200), 200, "14,15"),
        (17, "plant", "plant", (950, -260), 250, "16"),
    ],
    "condition": ("rug", "14,15", (160, -420)),
}

FLOWER_SHOP = {
    "id": "flower_shop", "wall": [0.82, 0.92, 0.84], "floor": [0.7, 0.6, 0.5], "accent": [0.3, 0.55, 0.35],
    "colors": [[0.85, 0.45, 0.6], [0.95, 0.8, 0.3], [0.4, 0.6, 0.9]],
    "placements": [
        (1, "door", "door", (-900, -60), 100, ""),
        (2, "counter", "counter", (-450, -250), 130, "1"),
        (3, "shelf", "shelf", (-450, 160), 130, "1"),
        (4, "plant", "plant", (50, -280), 160, "2,3"),
        (5, "table", "table", (300, -300), 160, "4"),
        (6, "lamp", "lamp", (500, 150), 180, "4"),
        (7, "picture", "picture", (780, 200), 200, "5,6"),
        (8, "chair", "chair", (980, -280), 200, "7"),
    ],
    "condition": ("rug", "5,6", (380, -420)),
}

APARTMENT = {
    "id": "room_apartment", "wall": [0.86, 0.86, 0.95], "floor": [0.55, 0.5, 0.6], "accent": [0.35, 0.3, 0.5],
    "colors": [[0.4, 0.4, 0.75], [0.75, 0.6, 0.3], [0.3, 0.65, 0.55]],
    "placements": [
        (1, "sofa", "counter", (-700, -250), 300, ""),
        (2, "table", "table", (-250, -300), 500, "1"),
        (3, "lamp", "lamp", (150, 150), 300, "1"),
        (4, "picture", "picture", (450, 220), 300, "2,3"),
        (5, "plant", "plant", (750, -260), 400, "4"),
        (6, "rug", "rug", (0, -430), 400, "4"),
    ],
    "condition": None,
}

THEME_NAMES = ["classic", "ocean", "berry"]


def room_bundle(room, bundle):
    rid = room["id"]
    root = os.path.join(ROOMS, bundle)
    art = rid + "/"
    # The level screen reads "details/background.png" from the room's bundles; the room itself draws its own
    # copy, named after the room, since sprites are shared by name across the loaded bundles.
    for picture in ("details/background.png", art + "backdrop.png"):
        draw_background(os.path.join(root, picture), room["wall"], room["floor"], room["accent"])
    draw_anchor(os.path.join(root, art + "anchor.png"))
    draw_dot(os.path.join(root, art + "dot.png"), 8)
    draw_segment(os.path.join(root, art + "segment.png"))
    configs = []
    children = []
    for pid, name, kind, pos, price, prepose in room["placements"]:
        themes = [{"Id": "0", "Icon": "", "Prefab": art + "looks/%d_0.prefab" % pid, "Style": "", "Number": 0}]
        draw_thing(os.path.join(root, art + "sprites/%d_0.png" % pid), kind, room["colors"][0], locked=True)
        write_json(os.path.join(root, art + "looks/%d_0.prefab" % pid), look(str(pid), art + "sprites/%d_0.png" % pid, False))
        for t, color in enumerate(room["colors"], start=1):
            sprite = art + "sprites/%d_%d.png" % (pid, t)
            icon = art + "icons/%d_%d.png" % (pid, t)
            draw_thing(os.path.join(root, sprite), kind, color)
            draw_icon(os.path.join(root, icon), color, THEME_NAMES[t - 1])
            write_json(os.path.join(root, art + "looks/%d_%d.prefab" % (pid, t)), look(str(pid), sprite, True))
            themes.append({"Id": str(t), "Icon": icon, "Prefab": art + "looks/%d_%d.prefab" % (pid, t),
                           "Style": "", "Number": 0})
        configs.append({"Id": pid, "Name": "%s_%s" % (rid, name), "Booster": "booster_coins", "Number": price,
                        "Group": 1 if not prepose else 2, "Prepose": prepose, "Themes": themes})
        children.append(placement(pid, (pos[0] * 0.8, pos[1]), art))
    if room["condition"]:
        kind, prepose, pos = room["condition"]
        sprite = art + "sprites/decor_%s.png" % kind
        draw_thing(os.path.join(root, sprite), kind, room["colors"][2])
        children.append(node("decor_" + kind, (pos[0] * 0.8, pos[1]), (300, 160), components=[
            image(sprite=sprite), comp("ConditionSprite", Prepose=prepose)]))
    # The room's own background first, so every placement draws over it.
    backdrop = node("backdrop", stretch=True, components=[image(sprite=art + "backdrop.png")])
    detail = node("RoomDetail", (0, 0), (ROOM_W, ROOM_H), components=[comp("RoomSprite")],
                  children=[backdrop] + children)
    write_json(os.path.join(root, "RoomDetail.prefab"), detail)
    write_json(os.path.join(root, "MaterialsConfig.asset"), {"Configs": configs})
    return configs


def look(name, sprite, selectable):
    parts = [image(sprite=sprite, raycast=selectable), comp("CommoditySprite")]
    if selectable:
        parts += [comp("Button", transition=0), comp("CommodityOutline")]
    return node(name, (0, 0), (220, 220), components=parts)


def placement(pid, pos, art):
    # The icon sits up and to the left of its spot; the dotted line leads from it down to the spot.
    icon = node("icon", (-110, 130), (96, 96), components=[image(sprite=art + "anchor.png", raycast=True),
                                                         comp("ContextMenuAnchor")])
    line = node("line", (0, 0), (10, 10), components=[comp("ContextMenuLine", Dot=art + "dot.png",
                                                             Segment=art + "segment.png", Size=1.0,
                                                             Points=[[-110, 130], [-50, 50], [0, 0]])])
    return node(str(pid), pos, (220, 220), tag="Material", components=[comp("SelectAniamtion")],
                children=[line, icon])


def thumbnail_bundle(room, bundle, color):
    rid = room
    root = os.path.join(ROOMS, bundle)
    for state in ("lock", "unlock", "completed"):
        sprite = "%s_thumbnail/%s.png" % (rid, state)
        draw_card(os.path.join(root, sprite), color, state)
        card = node("thumbnail_" + state, (0, 0), (440, 560), components=[image(sprite=sprite, raycast=True),
                                                                        comp("Button")],
                    children=[label("name", "", (0, -230), (400, 70), 40)] +
                    ([node("effect_chuizi", (150, 230), (10, 10))] if state == "unlock" else []))
        write_json(os.path.join(root, "thumbnail_%s.prefab" % state), card)


def story(folder, story_id, plots):
    """A story list and its English text table, in the bundle the story is read from."""
    write_json(os.path.join(folder, "StoryConfig.json"), {"storyItemConfigs": plots})
    write_text_table(os.path.join(folder, "Plots", "English.json"), stories.TEXTS[story_id])


def write_text_table(path, table):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        json.dump(table, out, indent=2, ensure_ascii=False)
        out.write("\n")


def skip_button():
    """The story's skip button, bottom right above every dialog."""
    return node("skip_btn_layouts", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0}),
        comp("UICanvas")], children=[button("skip_btn", (800, 460), (220, 90), [0.2, 0.2, 0.25, 0.85], "Skip", 40)])


def office_background():
    """The office the town map shows behind a story talk."""
    path = os.path.join(BUNDLES, "lobby.assetbundle", "Sprites", "office_background.png")
    draw_background(path, (0.82, 0.78, 0.7), (0.55, 0.42, 0.32), (0.35, 0.5, 0.65))
    img = Image.open(path)
    d = ImageDraw.Draw(img)
    w, h = img.size
    # A desk, a window and a shelf, so the room reads as an office.
    d.rectangle([w * 0.35, h * 0.62, w * 0.65, h * 0.72], fill=(120, 80, 50, 255))
    d.rectangle([w * 0.38, h * 0.72, w * 0.41, h * 0.9], fill=(100, 66, 40, 255))
    d.rectangle([w * 0.59, h * 0.72, w * 0.62, h * 0.9], fill=(100, 66, 40, 255))
    d.rectangle([w * 0.12, h * 0.15, w * 0.3, h * 0.45], fill=(170, 215, 240, 255), outline=(250, 250, 250, 255), width=12)
    d.rectangle([w * 0.72, h * 0.25, w * 0.9, h * 0.28], fill=(120, 80, 50, 255))
    d.rectangle([w * 0.72, h * 0.4, w * 0.9, h * 0.43], fill=(120, 80, 50, 255))
    save(img, path)
    return node("office_background", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0}),
        comp("UICanvas")], children=[node("background", stretch=True, components=[
            image(sprite="Sprites/office_background.png", raycast=True)])])


def normal_texts():
    """Adds the story's shared texts to "NormalRegions" in place, keeping the table's order."""
    path = os.path.join(BUNDLES, "local.assetbundle", "NormalRegions", "English.json")
    table = json.load(open(path))
    table.update(stories.NORMAL_TEXTS)
    write_text_table(path, table)


# ---- screens

def room_scene():
    hud = [
        node("LeftTop", (-620, 470), (660, 100), children=[
            counter("Life", -220, [0.9, 0.35, 0.4, 1], comp("DynamicLifeUI")),
            counter("Money", 0, [0.35, 0.75, 0.4, 1], comp("DynamicBoosterUI", booster="booster_money")),
            counter("Coins", 220, GOLD, comp("DynamicBoosterUI", booster="booster_coins"))]),
        node("LeftTop_Static", (-620, 470), (660, 100), children=[
            node("Life", (-220, 0), (10, 10), children=[node("icon", (-70, 0), (10, 10))]),
            node("Money", (0, 0), (10, 10), children=[node("icon", (-70, 0), (10, 10))]),
            node("Coins", (220, 0), (10, 10), children=[node("icon", (-70, 0), (10, 10))])]),
        node("RightTop", (700, 470), (500, 100), children=[
            node("ProgressBar", (-60, 0), (360, 70), components=[image([0.3, 0.2, 0.15, 0.8], raycast=True),
                                                                comp("Button")], children=[
                node("Image", (0, 0), (340, 50), components=[image(GREEN, type=2, fillMethod=0, fillAmount=0)],
                     children=[label("Text", "0%", (0, 0), (340, 50), 36, WHITE)]),
                node("pointer", (0, -60), (10, 10))]),
            button("setting_btn", (190, 0), (90, 90), BLUE, "S", 40)]),
        node("LeftBottom", (-800, -450), (300, 120), children=[
            button("home_btn", (-80, 0), (110, 110), BLUE, "Map", 32),
            button("clan_btn", (40, 0), (110, 110), BLUE, "Club", 30),
            button("apartment_btn", (160, 0), (110, 110), BLUE, "Home", 30),
            button("back_btn", (160, 0), (110, 110), BLUE, "Back", 30)]),
        node("LeftLayouts", (-860, 200), (120, 300), children=[
            node("SafeButtonUI", (0, 60), (10, 10)), node("BuildActivityUI", (0, -60), (10, 10))]),
        node("RightLayouts", (860, 200), (120, 300), children=[
            node("SaleButtonUI", (0, 60), (10, 10)), button("EmailButtonUI", (0, -60), (100, 100), BLUE, "Mail", 28)]),
        node("RightBottom", (760, -430), (300, 160), children=[
            button("start_btn", (0, 0), (280, 140), GREEN, "1", 64)]),
        node("RightBottom_Static", (760, -430), (300, 160), children=[node("start_btn", (0, 0), (10, 10))]),
        context_menu(),
    ]
    viewport = node("Viewport", stretch=True, components=[comp("RectMask2D")] if False else [])
    scroll = node("Scroll View", stretch=True, components=[
        comp("ScrollRect", horizontal=True, vertical=False, movementType=2)], children=[viewport])
    background = node("BackgroundCanvas", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0}),
        comp("BackgroundCanvas"), comp("GraphicRaycaster")], children=[scroll])
    front = node("FrontCanvas", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0}),
        comp("UICanvas")], children=[node("Background", stretch=True, children=hud),
                                      node("SafeArea", stretch=True, children=[])])
    root = {"name": "RoomScene", "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [comp("RoomScene", UICanvas={"path": "FrontCanvas", "type": "UICanvas"},
                                BackgroundCanvasUI={"path": "BackgroundCanvas", "type": "BackgroundCanvas"})],
            "children": [background, front]}
    return root


def counter(name, x, color, widget):
    """A heads-up counter: the widget fills "icon" and "bg_number/count" from the inventory."""
    return node(name, (x, 0), (200, 80), components=[image([0, 0, 0, 0.35], raycast=True), comp("Button"), widget],
                children=[node("icon", (-70, 0), (70, 70), components=[image(color)]),
                          node("bg_number", (25, 0), (130, 70), children=[
                              node("count", (0, 0), (130, 70), components=[text("", 40, WHITE), comp("UIRemainLabel")])])])


def context_menu():
    switch = node("Switch", (0, 0), (1200, 260), components=[image(PANEL)], children=[
        node("Items", (-120, 0), (900, 220), components=[comp("HorizontalLayoutGroup", spacing=20)]),
        button("Save", (470, 50), (180, 90), GREEN, "Save", 40),
        button("Cancel", (470, -60), (180, 90), [0.8, 0.3, 0.25, 1], "Cancel", 36)])
    unlock = node("Unlock", (0, 0), (620, 220), components=[image(PANEL, raycast=True), comp("Button")], children=[
        label("Title", "", (0, 50), (580, 80), 48),
        node("CoinPosition", (-100, -50), (60, 60), components=[image(GOLD)]),
        label("Price", "0", (30, -50), (300, 80), 52)])
    content = node("Content", (0, -330), (1200, 260), children=[switch, unlock])
    return node("ContextMenu", stretch=True, components=[image([0, 0, 0, 0.01], raycast=True), comp("Button"),
                                                         comp("ContextMenu")], children=[content])


def menu_item():
    return node("context_menu_item", (0, 0), (200, 200), components=[image([1, 1, 1, 0.9], raycast=True),
                                                                      comp("Button"), comp("ContextMenuItem")],
                children=[node("Selected", (0, 0), (210, 210), components=[image([0.95, 0.72, 0.2, 0.6])]),
                          node("Icon", (0, 0), (96, 96), components=[image()])])


def lobby_scene():
    # Slot centres follow the strip's width table: 600 then 640 a slot, then 1600 and 800 a slot.
    def slot_x(n):
        return 280 + 640 * (n - 1) if n <= 6 else 280 + 640 * 5 + 1600 + 800 * (n - 7)
    slots = [node("room_%d" % n, (slot_x(n), 0), (440, 560), anchor=(0, 0.5), children=[
        node("placeholder", (0, 0), (440, 560), components=[image([0.8, 0.8, 0.85, 0.5])])]) for n in range(1, 13)]
    content = node("Content", (0, 0), (1240, 700), children=slots, anchor=(0, 0.5), pivot=(0, 0.5))
    rooms = node("Rooms", stretch=True, components=[
        comp("ScrollRect", horizontal=True, vertical=False, movementType=2)],
        children=[node("Viewport", stretch=True, children=[content])])
    background = node("BackgroundCanvas", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0}),
        comp("BackgroundCanvas"), comp("GraphicRaycaster")], children=[
        node("Background", stretch=True, components=[image([0.55, 0.78, 0.95, 1])], children=[
            node("Wheel", stretch=True, children=[rooms])])])
    front = node("FrontCanvas", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0}),
        comp("UICanvas")], children=[node("Background", stretch=True, children=[
            node("Panel", stretch=True, children=[node("LeftBottom", (-800, -440), (200, 160), children=[
                button("back_btn", (0, 0), (150, 120), BLUE, "Back", 40)])])])])
    return {"name": "LobbyScene", "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [comp("LobbyScene", UICanvas={"path": "FrontCanvas", "type": "UICanvas"},
                                BackgroundCanvasUI={"path": "BackgroundCanvas", "type": "BackgroundCanvas"})],
            "children": [background, front]}


# Named as the game asks for them; the sound player reads the content, not the name.
SOUNDS = {
    "build_view.wav": [(520, 0.06), (780, 0.08)],
    "build_select.wav": [(900, 0.05)],
    "build_confirm.wav": [(660, 0.06), (990, 0.1)],
    "build_room_completed_effect.mp3": [(523, 0.1), (659, 0.1), (784, 0.1), (1047, 0.25)],
    "level_target_end.wav": [(784, 0.08), (1047, 0.16)],
}


def effects():
    """The meta screens' effects: a rocking hammer, falling confetti and a building sparkle."""
    folder = os.path.join(BUNDLES, "meta")
    img = Image.new("RGBA", (120, 120), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([52, 40, 66, 115], fill=(140, 90, 50, 255))
    d.rounded_rectangle([20, 10, 100, 48], 8, fill=(120, 120, 135, 255), outline=(70, 70, 80, 255), width=4)
    save(img, os.path.join(folder, "Sprites", "effect_hammer.png"))
    img = Image.new("RGBA", (600, 400), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    colors = [(240, 90, 90, 255), (250, 200, 60, 255), (90, 180, 240, 255), (120, 210, 120, 255)]
    for i in range(60):
        x, y = (i * 97) % 580, (i * 53) % 380
        d.rectangle([x, y, x + 14, y + 8], fill=colors[i % 4])
    save(img, os.path.join(folder, "Sprites", "effect_confetti.png"))
    img = Image.new("RGBA", (200, 200), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for r, a in ((95, 60), (60, 120), (30, 220)):
        d.ellipse([100 - r, 100 - r, 100 + r, 100 + r], fill=(255, 240, 170, a))
    save(img, os.path.join(folder, "Sprites", "effect_sparkle.png"))
    write_json(os.path.join(folder, "effect_chuizi.prefab"), node("effect_chuizi", (0, 0), (120, 120), components=[
        image(sprite="Sprites/effect_hammer.png")]))
    write_json(os.path.join(folder, "fx_ssfl.prefab"), node("fx_ssfl", (0, 0), (1920, 1080), components=[
        image(sprite="Sprites/effect_confetti.png")]))
    write_json(os.path.join(folder, "fx_jianzao_tx.prefab"), node("fx_jianzao_tx", (0, 0), (300, 300), components=[
        image(sprite="Sprites/effect_sparkle.png")]))


# The build event's looks, one per placement of the apartment: (placement, file name, kind, colour).
BUILD_EVENT_LOOKS = [
    (1, "christmas_tree", "plant", [0.2, 0.6, 0.3]),
    (2, "christmas_table", "table", [0.8, 0.2, 0.2]),
    (3, "christmas_lamp", "lamp", [0.95, 0.8, 0.3]),
    (4, "christmas_picture", "picture", [0.3, 0.5, 0.8]),
    (5, "christmas_plant", "plant", [0.15, 0.45, 0.25]),
    (6, "christmas_rug", "rug", [0.75, 0.15, 0.25]),
]


def build_event_look(bundle):
    """The build event's looks for the apartment's placements, named as its configuration names them."""
    root = os.path.join(ROOMS, bundle)
    for placement, name, kind, color in BUILD_EVENT_LOOKS:
        draw_thing(os.path.join(root, f"Rooms/Sprites/{name}.png"), kind, color)
        draw_icon(os.path.join(root, f"Rooms/Sprites/Icons/{name}.png"), color, name.split("_")[-1])
        write_json(os.path.join(root, f"Rooms/Prefabs/{name}.prefab"),
                   look(str(placement), f"Rooms/Sprites/{name}.png", True))


ROOM_STORIES = {"coffee_shop": stories.COFFEE_SHOP, "flower_shop": stories.FLOWER_SHOP}


def main():
    for name, notes in SOUNDS.items():
        tone(os.path.join(CONTENT, name), notes)
    effects()
    names = {}
    for room, bundle, thumb in ((COFFEE_SHOP, "coffee_shop.assetbundle", [0.75, 0.5, 0.3]),
                                (FLOWER_SHOP, "flower_shop.assetbundle", [0.85, 0.45, 0.6]),
                                (APARTMENT, "room_apartment.assetbundle2", None)):
        for item in room_bundle(room, bundle):
            names[item["Name"]] = item["Name"].split("_")[-1].capitalize()
        if thumb:
            thumbnail_bundle(room["id"], room["id"] + "_thumbnail.assetbundle", thumb)
            story(os.path.join(ROOMS, room["id"] + "_plotes.assetbundle"), room["id"], ROOM_STORIES[room["id"]])
    build_event_look("room_apartment.assetbundle2")
    story(os.path.join(ROOMS, "room_apartment.assetbundle2"), "room_apartment", stories.APARTMENT)
    story(os.path.join(BUNDLES, "lobby_plotes.assetbundle"), "lobby_001", stories.LOBBY)
    write_json(os.path.join(BUNDLES, "meta", "skip_btn_layouts.prefab"), skip_button())
    write_json(os.path.join(BUNDLES, "lobby.assetbundle", "office_background.prefab"), office_background())
    normal_texts()
    write_json(os.path.join(BUNDLES, "meta", "Scenes", "RoomScene.prefab"), room_scene())
    write_json(os.path.join(BUNDLES, "meta", "context_menu_item.prefab"), menu_item())
    write_json(os.path.join(BUNDLES, "lobby.assetbundle", "Scenes", "LobbyScene.prefab"), lobby_scene())
    city = {"Rooms": [
        {"id": "coffee_shop", "group": "town", "thumbnail": "coffee_shop_thumbnail.assetbundle",
         "details": ["coffee_shop.assetbundle"], "version": ""},
        {"id": "flower_shop", "group": "town", "thumbnail": "flower_shop_thumbnail.assetbundle",
         "details": ["flower_shop.assetbundle"], "version": ""}]}
    write_json(os.path.join(BUNDLES, "city.assetbundle", "CityConfig.asset"), city)
    with open(os.path.join(BUNDLES, "city.assetbundle", "room_changed.csv"), "w") as out:
        out.write("room,source,targets\ncoffee_shop,11,12\n")
    regions = os.path.join(BUNDLES, "city.assetbundle", "RoomsRegions", "English.json")
    table = json.load(open(regions))
    table.pop("room_cafe", None)
    table.update({"coffee_shop": "Coffee Shop", "flower_shop": "Flower Shop"})
    table.update(names)
    write_json(regions, dict(sorted(table.items())))


if __name__ == "__main__":
    main()
