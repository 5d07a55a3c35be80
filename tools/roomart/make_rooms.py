#!/usr/bin/python3
"""Draws the first rooms and writes their bundles, the room screen, the town map and the town list.

Writes content/rooms/<bundle>/ (rooms, their story lists and thumbnail cards; each room bundle holds
"RoomDetail.prefab", "MaterialsConfig.asset" and "details/background.png" under the same names, so they
are packed one bundle per folder and never indexed together) and content/bundles/meta/ and
content/bundles/lobby.assetbundle/ (the screens). Run it again after changing it; never edit its output.
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "uiart"))
from make_ui_art import tone  # noqa: E402  the interface sounds' tone maker
import make_ui_art as ui  # noqa: E402  the shared interface's shapes and colours
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tutorialart"))
import make_tutorials  # noqa: E402  the tutorials' dialog, which the story's room dialog is made from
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
    img = Image.new("RGBA", (220, 220), (0, 0, 0, 0))
    draw_thing_on(ImageDraw.Draw(img), kind, color, locked)
    save(img, path)


def draw_thing_on(d, kind, color, locked):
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


def draw_icon(path, color, kind):
    """A look's picture on its card in the theme switch: the piece itself in its colour on a light tile, shown
    at its own size, large enough to tell the looks apart at 1280 x 720."""
    img = Image.new("RGBA", (150, 150), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 2, 147, 147], 24, fill=(255, 250, 238, 255), outline=rgb([c * 0.7 for c in color]),
                        width=6)
    piece = Image.new("RGBA", (220, 220), (0, 0, 0, 0))
    draw_thing_on(ImageDraw.Draw(piece), kind, color, False)
    piece = piece.resize((124, 124), Image.LANCZOS)
    img.alpha_composite(piece, (13, 13))
    save(img, path)


def draw_look_card(path, selected):
    """The theme switch's card behind a look's picture; the selected one is a gold frame over it."""
    scale = 2
    size = 210 * scale
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if selected:
        d.rounded_rectangle([4, 4, size - 5, size - 5], 34 * scale, fill=(255, 214, 90, 70),
                            outline=(240, 170, 30, 255), width=10 * scale)
        d.rounded_rectangle([16 * scale, 16 * scale, size - 16 * scale, size - 16 * scale], 24 * scale,
                            outline=(255, 244, 190, 255), width=3 * scale)
    else:
        d.rounded_rectangle([4, 10 * scale, size - 5, size - 5], 30 * scale, fill=(150, 110, 70, 255))
        d.rounded_rectangle([4, 4, size - 5, size - 9 * scale], 30 * scale, fill=(255, 248, 232, 255),
                            outline=(120, 72, 40, 255), width=5 * scale)
    save(img.resize((size // scale, size // scale), Image.LANCZOS), path)


# ---- heads-up buttons: a blue tile with a white picture, read at a glance at 1280 x 720

def _gear(d, cx, cy, r, fill):
    for i in range(8):
        a = math.pi * 2 * i / 8
        ux, uy, vx, vy = math.cos(a), math.sin(a), -math.sin(a), math.cos(a)
        half, inner = r * 0.17, r * 0.6
        d.polygon([(cx + ux * inner + vx * half, cy + uy * inner + vy * half),
                   (cx + ux * r + vx * half, cy + uy * r + vy * half),
                   (cx + ux * r - vx * half, cy + uy * r - vy * half),
                   (cx + ux * inner - vx * half, cy + uy * inner - vy * half)], fill=fill)
    d.ellipse([cx - r * 0.76, cy - r * 0.76, cx + r * 0.76, cy + r * 0.76], fill=fill)
    d.ellipse([cx - r * 0.32, cy - r * 0.32, cx + r * 0.32, cy + r * 0.32], fill=rgb(BLUE))


def _picture(d, kind):
    w = (255, 255, 255, 255)
    if kind == "map":
        d.polygon([(24, 30), (48, 22), (72, 30), (104, 22), (104, 84), (72, 92), (48, 84), (24, 92)], fill=w)
        d.line([(48, 22), (48, 84)], fill=rgb(BLUE), width=3)
        d.line([(72, 30), (72, 92)], fill=rgb(BLUE), width=3)
        d.ellipse([56, 34, 78, 56], fill=(230, 70, 60, 255))
        d.polygon([(58, 50), (76, 50), (67, 68)], fill=(230, 70, 60, 255))
    elif kind == "club":
        d.polygon([(64, 16), (104, 28), (100, 66), (64, 100), (28, 66), (24, 28)], fill=w)
        for cx in (50, 78):
            d.ellipse([cx - 9, 36, cx + 9, 54], fill=rgb(BLUE))
            d.pieslice([cx - 15, 54, cx + 15, 84], 180, 360, fill=rgb(BLUE))
    elif kind == "mail":
        d.rounded_rectangle([18, 32, 110, 94], 8, fill=w)
        d.line([(20, 36), (64, 70), (108, 36)], fill=rgb(BLUE), width=6)
    elif kind == "settings":
        _gear(d, 64, 64, 42, w)
    elif kind == "home":
        d.polygon([(64, 18), (108, 58), (20, 58)], fill=w)
        d.rectangle([32, 56, 96, 100], fill=w)
        d.rectangle([56, 70, 72, 100], fill=rgb(BLUE))
    else:  # back
        d.polygon([(20, 60), (58, 24), (58, 46), (104, 46), (104, 74), (58, 74), (58, 96)], fill=w)


def draw_hud_button(path, kind, caption):
    """128 x 128: the picture above, a darker band below for the caption the template writes."""
    img = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 4, 125, 127], 26, fill=(30, 60, 120, 160))
    d.rounded_rectangle([2, 0, 125, 122], 26, fill=rgb(BLUE), outline=(255, 255, 255, 255), width=5)
    if caption:
        d.rounded_rectangle([8, 88, 119, 116], 12, fill=(25, 60, 120, 255))
        # The picture sits in the upper part, above the caption band.
        pic = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
        _picture(ImageDraw.Draw(pic), kind)
        pic = pic.resize((86, 86), Image.LANCZOS)
        img.alpha_composite(pic, (21, 2))
    else:
        _picture(d, kind)
    save(img, path)


# The level button: its colour tells the difficulty, as the level's start popup does.
START_BUTTONS = {"normal": (0.3, 0.68, 0.32), "hard": (0.93, 0.52, 0.19), "super_hard": (0.77, 0.19, 0.25)}


def draw_start_button(path, color):
    """280 x 140: a raised pill with a play mark on its left; the template writes "Level" and the number."""
    scale = 2
    w, h = 280 * scale, 140 * scale
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    dark = rgb([c * 0.62 for c in color])
    d.rounded_rectangle([4, 14, w - 5, h - 3], 60, fill=dark)
    d.rounded_rectangle([4, 4, w - 5, h - 15], 60, fill=rgb(color), outline=(255, 255, 255, 255), width=10)
    d.rounded_rectangle([44, 16, w - 45, 50], 17, fill=rgb([min(1, c * 0.55 + 0.45) for c in color], 150))
    cx, cy, r = 78, (h - 10) // 2, 50
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(255, 255, 255, 255))
    d.polygon([(cx - 16, cy - 26), (cx - 16, cy + 26), (cx + 28, cy)], fill=dark)
    save(img.resize((w // scale, h // scale), Image.LANCZOS), path)


def draw_skip_button(path):
    """220 x 90: a dark raised pill with a fast-forward mark on its right; the template writes "Skip" on the
    left, white on the dark, so it reads over any room."""
    scale = 2
    w, h = 220 * scale, 90 * scale
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([4, 12, w - 5, h - 3], 40, fill=(20, 20, 26, 200))
    d.rounded_rectangle([4, 4, w - 5, h - 13], 40, fill=(52, 52, 64, 235), outline=(255, 255, 255, 255), width=6)
    cx, cy = w - 74, (h - 10) // 2
    for dx in (-22, 14):
        d.polygon([(cx + dx - 16, cy - 24), (cx + dx - 16, cy + 24), (cx + dx + 20, cy)], fill=(255, 255, 255, 255))
    save(img.resize((w // scale, h // scale), Image.LANCZOS), path)


def start_button():
    """The level button: "Text" holds the level number, which the room screen writes."""
    return node("start_btn", (0, 0), (280, 140),
                components=[image(sprite="Sprites/UI/normal_start_btn.png", raycast=True), comp("Button")],
                children=[label("caption", "Level", (38, 30), (170, 44), 32, WHITE),
                          label("Text", "1", (38, -18), (170, 70), 60, WHITE)])


def draw_soon_card(path):
    """The town map's slot of a room still to come: a scaffolded house and a question mark."""
    img = Image.new("RGBA", (440, 560), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([10, 10, 430, 550], 30, fill=(236, 236, 242, 235), outline=(150, 150, 165, 255), width=8)
    d.rectangle([70, 150, 370, 400], fill=(200, 200, 212, 255))
    d.polygon([(50, 160), (220, 60), (390, 160)], fill=(170, 170, 185, 255))
    for x in (90, 220, 350):
        d.rectangle([x - 6, 120, x + 6, 420], fill=(150, 110, 70, 255))
    for y in (200, 300, 400):
        d.rectangle([70, y - 5, 370, y + 5], fill=(150, 110, 70, 255))
    d.ellipse([150, 180, 290, 320], fill=(255, 255, 255, 255), outline=(150, 150, 165, 255), width=6)
    d.arc([185, 200, 255, 265], 180, 30, fill=(120, 120, 140, 255), width=14)
    d.rectangle([213, 258, 227, 282], fill=(120, 120, 140, 255))
    d.ellipse([211, 290, 229, 308], fill=(120, 120, 140, 255))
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
        (10, "door", "door", (-900, -60), 50, ""),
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
            draw_icon(os.path.join(root, icon), color, kind)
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
    """The story's skip button, above every dialog: top centre-right, clear of the counters, the progress bar
    and the settings button."""
    return node("skip_btn_layouts", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "screenMatchMode": 1}),
        comp("UICanvas")], children=[
            node("skip_btn", (290, 470), (220, 90),
                 components=[image(sprite="Sprites/UI/skip_btn.png", raycast=True), comp("Button")],
                 children=[label("Text", "Skip", (-30, 4), (130, 70), 40, WHITE)])])


def story_dialog():
    """The story's small dialog: the tutorials' own, on the rooms' landscape canvas, where the plots place it
    clear of what they point at. The level tutorials keep theirs."""
    tree = make_tutorials.dialog(stories.ROOM_DIALOG)
    for part in tree["components"]:
        if part["type"] == "CanvasScaler":
            part["fields"]["settings"] = {"referenceResolution": [1920, 1080], "screenMatchMode": 1}
    return tree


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
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "screenMatchMode": 1}),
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
            life_counter(),
            counter("Money", 0, "icon_booster_money", comp("DynamicBoosterUI", booster="booster_money")),
            counter("Coins", 220, "icon_booster_coins", comp("DynamicBoosterUI", booster="booster_coins"))]),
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
            hud_button("setting_btn", (190, 0), 96, "settings")]),
        node("LeftBottom", (-800, -450), (300, 120), children=[
            hud_button("home_btn", (-80, 0), 116, "map", HUD_BUTTONS["map"]),
            hud_button("clan_btn", (46, 0), 116, "club", HUD_BUTTONS["club"]),
            hud_button("apartment_btn", (172, 0), 116, "home", HUD_BUTTONS["home"]),
            hud_button("back_btn", (172, 0), 116, "back", HUD_BUTTONS["back"])]),
        node("LeftLayouts", (-860, 200), (120, 300), children=[
            node("SafeButtonUI", (0, 60), (10, 10)), node("BuildActivityUI", (0, -60), (10, 10))]),
        node("RightLayouts", (860, 200), (120, 300), children=[
            node("SaleButtonUI", (0, 60), (10, 10)), inbox_button()]),
        node("RightBottom", (760, -430), (300, 160), children=[
            start_button()]),
        node("RightBottom_Static", (760, -430), (300, 160), children=[node("start_btn", (0, 0), (10, 10))]),
        context_menu(),
    ]
    viewport = node("Viewport", stretch=True, components=[comp("RectMask2D")] if False else [])
    scroll = node("Scroll View", stretch=True, components=[
        comp("ScrollRect", horizontal=True, vertical=False, movementType=2)], children=[viewport])
    background = node("BackgroundCanvas", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "screenMatchMode": 1}),
        comp("BackgroundCanvas"), comp("GraphicRaycaster")], children=[scroll])
    front = node("FrontCanvas", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "screenMatchMode": 1}),
        comp("UICanvas")], children=[node("Background", stretch=True, children=hud),
                                      safe_area()])
    root = {"name": "RoomScene", "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [comp("RoomScene", UICanvas={"path": "FrontCanvas", "type": "UICanvas"},
                                BackgroundCanvasUI={"path": "BackgroundCanvas", "type": "BackgroundCanvas"})],
            "children": [background, front]}
    return root


HUD_ART = "Sprites/Room/"


def hud_button(name, pos, size, kind, caption="", font=26):
    """A heads-up button on its drawn tile; the caption sits in the tile's lower band."""
    kids = [label("Text", caption, (0, -size * 0.297), (size * 0.86, size * 0.24), font, WHITE)] if caption else []
    return node(name, pos, (size, size), components=[image(sprite=HUD_ART + "hud_%s.png" % kind, raycast=True),
                                                     comp("Button")], children=kids)


def inbox_button():
    """The mail button with the inbox badge on its corner; the badge hides itself while the count is 0."""
    badge = node("InboxNumberUI", (40, 40), (48, 48), components=[comp("InboxNumberUI")], children=[
        node("background", (0, 0), (48, 48), components=[image(sprite="Sprites/UI/inbox_badge_bg.png"),
                                                         comp("TransformNumberUI")], children=[
            node("number", stretch=True, components=[text("", 28, WHITE)])])])
    mail = hud_button("EmailButtonUI", (0, -60), 110, "mail", HUD_BUTTONS["mail"])
    mail["children"].append(badge)
    return mail


def safe_area():
    """The bars the heads-up display covers: a placement's icon under one moves out from under it."""
    return node("SafeArea", stretch=True, children=[
        node("Top", (0, 475), (1920, 130)),
        node("Left", (-885, 200), (150, 300)),
        node("LeftBottom", (-765, -465), (390, 150)),
        node("Right", (885, 200), (150, 300))])


def hud_art():
    for kind, caption in HUD_BUTTONS.items():
        draw_hud_button(os.path.join(BUNDLES, "meta", HUD_ART, "hud_%s.png" % kind), kind, caption)
    for kind, color in START_BUTTONS.items():
        draw_start_button(os.path.join(BUNDLES, "meta", "Sprites", "UI", "%s_start_btn.png" % kind), color)
    draw_skip_button(os.path.join(BUNDLES, "meta", "Sprites", "UI", "skip_btn.png"))
    draw_menu_pills()
    for selected, name in ((False, "look_card.png"), (True, "look_card_selected.png")):
        draw_look_card(os.path.join(BUNDLES, "meta", HUD_ART, name), selected)


HUD_BUTTONS = {"map": "Map", "club": "Club", "mail": "Mail", "settings": "", "home": "Home", "back": "Back"}


def counter(name, x, icon, widget):
    """A heads-up counter: the widget fills "icon" and "bg_number/count" from the inventory."""
    return node(name, (x, 0), (200, 80), components=[image([0, 0, 0, 0.35], raycast=True), comp("Button"), widget],
                children=[node("icon", (-70, 0), (70, 70), components=[image(sprite="Sprites/UI/%s.png" % icon)]),
                          node("bg_number", (25, 0), (130, 70), children=[
                              node("count", (0, 0), (130, 70), components=[text("", 40, WHITE), comp("UIRemainLabel")])])])


def life_counter():
    """The lives counter; below it "remianLabel" tells the time to the next life, or what is left of unlimited
    lives while the count is hidden."""
    life = counter("Life", -220, "icon_booster_life", comp("DynamicLifeUI"))
    life["children"] += [node("bg_time", (10, -62), (180, 44), components=[image([0, 0, 0, 0.45])]),
                         node("remianLabel", (10, -62), (180, 44), components=[text("", 30, WHITE),
                                                                               comp("UIRemainLabel")])]
    return life


UI_ART = "Sprites/UI/"
PANEL_BORDER = [30, 30, 30, 30]


# The menu's pills, in the shared interface's shape and colours, each drawn at the size it shows at: a sliced
# pill stretched to the window's scale can leave a pixel's gap between its slices.
MENU_PILLS = {"menu_save.png": ((210, 96), ui.GREEN), "menu_cancel.png": ((210, 96), ui.ORANGE),
              "menu_price.png": ((300, 96), ui.GREEN)}


def draw_menu_pills():
    for name, ((w, h), fill) in MENU_PILLS.items():
        save(ui.rounded(w, h, 34, fill, ui.darker(fill), 4), os.path.join(BUNDLES, "meta", HUD_ART, name))


def drawn_button(name, pos, size, art, caption, font):
    """A button on its drawn pill, its caption white with a dark edge."""
    return node(name, pos, size, components=[image(sprite=HUD_ART + art, raycast=True), comp("Button")],
                children=[node("Text", (0, 0), size, components=[
                    text(caption, font, WHITE), comp("Outline", effectColor=[0.3, 0.18, 0.08, 1],
                                                     effectDistance=[2, -2])])])


def context_menu():
    panel = dict(sprite=UI_ART + "popup_panel.png", type=1, border=PANEL_BORDER)
    switch = node("Switch", (0, 0), (1200, 260), components=[image(**panel)], children=[
        node("Items", (-120, 0), (900, 220), components=[comp("HorizontalLayoutGroup", spacing=20)]),
        drawn_button("Save", (470, 52), (210, 96), "menu_save.png", "Save", 44),
        drawn_button("Cancel", (470, -62), (210, 96), "menu_cancel.png", "Cancel", 40)])
    # The whole offer is the unlock button: the piece's name above, its price on a green pill below.
    unlock = node("Unlock", (0, 0), (620, 240), components=[image(raycast=True, **panel), comp("Button")], children=[
        label("Title", "", (0, 52), (560, 80), 52),
        node("price_bg", (0, -52), (300, 96), components=[image(sprite=HUD_ART + "menu_price.png")]),
        node("CoinPosition", (-90, -52), (72, 72), components=[image(sprite="Sprites/UI/icon_booster_coins.png")]),
        node("Price", (30, -52), (200, 80), components=[
            text("0", 52, WHITE), comp("Outline", effectColor=[0.2, 0.35, 0.12, 1], effectDistance=[2, -2])])])
    content = node("Content", (0, -330), (1200, 260), children=[switch, unlock])
    # Where the content goes instead when at its own place it would cover the piece being edited.
    top = node("ContentTop", (0, 300), (1200, 260))
    return node("ContextMenu", stretch=True, components=[image([0, 0, 0, 0.01], raycast=True), comp("Button"),
                                                         comp("ContextMenu")], children=[content, top])


def menu_item():
    # The look's picture takes its own size when it is set, over the card and its selected frame.
    return node("context_menu_item", (0, 0), (200, 200), components=[image(sprite=HUD_ART + "look_card.png",
                                                                            raycast=True),
                                                                      comp("Button"), comp("ContextMenuItem")],
                children=[node("Selected", (0, 0), (210, 210), components=[
                    image(sprite=HUD_ART + "look_card_selected.png")]),
                          node("Icon", (0, 0), (150, 150), components=[image()])])


def lobby_scene():
    # Slot centres follow the strip's width table: 600 then 640 a slot, then 1600 and 800 a slot.
    def slot_x(n):
        return 280 + 640 * (n - 1) if n <= 6 else 280 + 640 * 5 + 1600 + 800 * (n - 7)
    slots = [node("room_%d" % n, (slot_x(n), 0), (440, 560), anchor=(0, 0.5), children=[
        node("placeholder", (0, 0), (440, 560), components=[image(sprite="Sprites/room_soon.png")], children=[
            label("name", "Coming soon", (0, -230), (400, 70), 40, [0.4, 0.4, 0.48, 1])])]) for n in range(1, 13)]
    content = node("Content", (0, 0), (1240, 700), children=slots, anchor=(0, 0.5), pivot=(0, 0.5))
    rooms = node("Rooms", stretch=True, components=[
        comp("ScrollRect", horizontal=True, vertical=False, movementType=2)],
        children=[node("Viewport", stretch=True, children=[content])])
    background = node("BackgroundCanvas", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "screenMatchMode": 1}),
        comp("BackgroundCanvas"), comp("GraphicRaycaster")], children=[
        node("Background", stretch=True, components=[image([0.55, 0.78, 0.95, 1])], children=[
            node("Wheel", stretch=True, children=[rooms])])])
    front = node("FrontCanvas", stretch=True, components=[
        comp("CanvasScaler", settings={"referenceResolution": [1920, 1080], "screenMatchMode": 1}),
        comp("UICanvas")], children=[node("Background", stretch=True, children=[
            node("Panel", stretch=True, children=[node("LeftBottom", (-800, -440), (200, 160), children=[
                hud_button("back_btn", (0, 0), 130, "back", HUD_BUTTONS["back"])])])])])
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
        draw_icon(os.path.join(root, f"Rooms/Sprites/Icons/{name}.png"), color, kind)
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
    write_json(os.path.join(BUNDLES, "meta", "Tutorials", stories.ROOM_DIALOG + ".prefab"), story_dialog())
    write_json(os.path.join(BUNDLES, "lobby.assetbundle", "office_background.prefab"), office_background())
    normal_texts()
    hud_art()
    write_json(os.path.join(BUNDLES, "meta", "Scenes", "RoomScene.prefab"), room_scene())
    write_json(os.path.join(BUNDLES, "meta", "context_menu_item.prefab"), menu_item())
    draw_soon_card(os.path.join(BUNDLES, "lobby.assetbundle", "Sprites", "room_soon.png"))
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
