#!/usr/bin/python3
"""Draws the shared interface art and writes the templates and placeholder sounds of the common bundle.

Sprites go to content/bundles/common.assetbundle/Sprites/UI/, templates to
content/bundles/common.assetbundle/, sounds to content/ (the shipped-assets folder the sound player reads).
Plain rounded shapes with a soft top light, in the game's warm palette. Run it again after a change;
never edit what it writes. Needs the Debian package python3-pil.

    /usr/bin/python3 tools/uiart/make_ui_art.py [--content DIR]
"""
import argparse
import json
import math
import pathlib
import struct
import wave

from PIL import Image, ImageDraw, ImageFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
SS = 2  # drawn at twice the size, then reduced, for smooth edges
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SPRITES = "Sprites/UI/"

CREAM = (248, 238, 218, 255)
BROWN = (120, 72, 40, 255)
GREEN = (92, 182, 72, 255)
ORANGE = (236, 132, 48, 255)
RED = (218, 64, 56, 255)
BLUE = (64, 132, 214, 255)
WHITE = (255, 255, 255, 255)

BOOSTERS = ["booster_coins", "booster_money", "booster_life", "booster_paint_roll", "booster_shovel",
            "booster_gloves", "booster_bomb_fly", "booster_line_fly", "booster_color", "booster_build_activity"]
FREE = ["booster_life", "booster_paint_roll", "booster_shovel", "booster_gloves", "booster_bomb_fly",
        "booster_line_fly", "booster_color"]


def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(im):
    return im.resize((im.width // SS, im.height // SS), Image.LANCZOS)


def lighter(c, t=0.35):
    return tuple(round(v + (255 - v) * t) for v in c[:3]) + (c[3],)


def darker(c, t=0.35):
    return tuple(round(v * (1 - t)) for v in c[:3]) + (c[3],)


def rounded(w, h, radius, fill, rim, rim_width):
    """A rounded box with a darker rim and a lighter top half."""
    im = canvas(w, h)
    d = ImageDraw.Draw(im)
    s = SS
    d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius * s, fill=rim)
    r = rim_width * s
    d.rounded_rectangle((r, r, w * s - 1 - r, h * s - 1 - r), max(1, (radius - rim_width) * s), fill=fill)
    d.rounded_rectangle((r * 2, r * 2, w * s - 1 - r * 2, h * s // 2), max(1, (radius - rim_width) * s),
                        fill=lighter(fill, 0.18))
    return finish(im)


def circle(size, fill, rim):
    im = canvas(size, size)
    d = ImageDraw.Draw(im)
    s = size * SS
    d.ellipse((0, 0, s - 1, s - 1), fill=rim)
    d.ellipse((s * 0.08, s * 0.08, s * 0.92, s * 0.92), fill=fill)
    d.ellipse((s * 0.2, s * 0.14, s * 0.8, s * 0.5), fill=lighter(fill, 0.2))
    return im


def glyph(im, text, color, scale=0.6):
    d = ImageDraw.Draw(im)
    font = ImageFont.truetype(FONT, max(8, int(im.height * scale)))
    box = d.textbbox((0, 0), text, font=font)
    x = (im.width - (box[2] - box[0])) / 2 - box[0]
    y = (im.height - (box[3] - box[1])) / 2 - box[1]
    d.text((x, y), text, font=font, fill=color)


def close_button():
    im = circle(96, RED, darker(RED))
    d = ImageDraw.Draw(im)
    s = 96 * SS
    w = int(s * 0.1)
    d.line((s * 0.32, s * 0.32, s * 0.68, s * 0.68), fill=WHITE, width=w)
    d.line((s * 0.68, s * 0.32, s * 0.32, s * 0.68), fill=WHITE, width=w)
    return finish(im)


def badge():
    im = circle(48, RED, WHITE)
    glyph(im, "!", WHITE, 0.62)
    return finish(im)


def spinner():
    im = canvas(64, 64)
    d = ImageDraw.Draw(im)
    s = 64 * SS
    for i in range(8):
        a = i * math.pi / 4
        x, y = s / 2 + math.cos(a) * s * 0.34, s / 2 + math.sin(a) * s * 0.34
        r = s * (0.05 + 0.008 * i)
        d.ellipse((x - r, y - r, x + r, y + r), fill=(255, 255, 255, 90 + 20 * i))
    return finish(im)


# One colour and one mark per booster: the mark tells them apart in the sheet and in play.
ICONS = {
    "booster_coins": (236, 188, 48, 255), "booster_money": (72, 186, 112, 255),
    "booster_life": (226, 70, 96, 255), "booster_paint_roll": (174, 92, 214, 255),
    "booster_shovel": (150, 112, 72, 255), "booster_gloves": (64, 148, 220, 255),
    "booster_bomb_fly": (70, 70, 86, 255), "booster_line_fly": (240, 120, 40, 255),
    "booster_color": (236, 92, 180, 255), "booster_build_activity": (96, 172, 196, 255),
}
MARKS = {
    "booster_coins": "$", "booster_money": "\u25c6", "booster_life": "\u2665", "booster_paint_roll": "R",
    "booster_shovel": "S", "booster_gloves": "G", "booster_bomb_fly": "B", "booster_line_fly": "\u2194",
    "booster_color": "\u2605", "booster_build_activity": "\u2302",
}


def paint_roller(d, s):
    """A paint roller: the wet roller on top, its bent handle and the grip below."""
    paint = (250, 236, 120, 255)
    d.rounded_rectangle((s * 0.2, s * 0.2, s * 0.72, s * 0.4), s * 0.06, fill=paint, outline=BROWN, width=s // 40)
    d.line((s * 0.72, s * 0.3, s * 0.8, s * 0.3, s * 0.8, s * 0.5, s * 0.5, s * 0.55, s * 0.5, s * 0.62),
           fill=WHITE, width=s // 22, joint="curve")
    d.rounded_rectangle((s * 0.43, s * 0.6, s * 0.57, s * 0.84), s * 0.05, fill=BROWN)


def shovel(d, s):
    """A garden shovel, blade down to the left, grip up to the right."""
    steel, wood = (220, 226, 236, 255), (236, 196, 130, 255)
    d.line((s * 0.38, s * 0.62, s * 0.72, s * 0.28), fill=wood, width=s // 13)
    d.line((s * 0.64, s * 0.2, s * 0.8, s * 0.36), fill=wood, width=s // 13)
    d.polygon([(s * 0.2, s * 0.82), (s * 0.24, s * 0.56), (s * 0.36, s * 0.5), (s * 0.5, s * 0.64),
               (s * 0.44, s * 0.76)], fill=steel, outline=BROWN)


def gloves(d, s):
    """A work glove: palm, four fingers, thumb and cuff."""
    cloth, rim = (255, 246, 226, 255), BROWN
    w = s // 40
    for i, x in enumerate((0.34, 0.44, 0.54, 0.64)):
        top = 0.2 if i in (1, 2) else 0.25
        d.rounded_rectangle((s * (x - 0.045), s * top, s * (x + 0.045), s * 0.5), s * 0.045, fill=cloth, outline=rim,
                            width=w)
    d.rounded_rectangle((s * 0.29, s * 0.38, s * 0.69, s * 0.7), s * 0.1, fill=cloth, outline=rim, width=w)
    d.ellipse((s * 0.16, s * 0.42, s * 0.36, s * 0.58), fill=cloth, outline=rim, width=w)
    d.rounded_rectangle((s * 0.3, s * 0.68, s * 0.68, s * 0.82), s * 0.03, fill=(240, 120, 64, 255), outline=rim,
                        width=w)


def paper_plane(d, s):
    """A folded paper plane flying up to the right."""
    paper, fold = (255, 255, 255, 255), (200, 214, 232, 255)
    nose, tail_top, tail_low, keel = (s * 0.82, s * 0.2), (s * 0.16, s * 0.46), (s * 0.42, s * 0.8), (s * 0.44, s * 0.56)
    d.polygon([nose, tail_top, keel], fill=paper, outline=BROWN)
    d.polygon([nose, keel, tail_low], fill=fold, outline=BROWN)
    d.polygon([keel, (s * 0.36, s * 0.64), tail_low], fill=(160, 178, 204, 255))


# Boosters whose picture is a drawing rather than a mark.
DRAWINGS = {"booster_paint_roll": paint_roller, "booster_shovel": shovel, "booster_gloves": gloves,
            "booster_bomb_fly": paper_plane}


def booster_picture(name, size=96):
    """A booster's disc and picture, still at the drawing scale."""
    color = ICONS[name]
    im = circle(size, color, darker(color))
    if name in DRAWINGS:
        DRAWINGS[name](ImageDraw.Draw(im), size * SS)
    else:
        glyph(im, MARKS[name], WHITE, 0.5)
    return im


def booster_icon(name, size=96):
    return finish(booster_picture(name, size))


def icon(name, free):
    im = booster_picture(name)
    if free:
        d = ImageDraw.Draw(im)
        s = 96 * SS
        d.ellipse((s * 0.58, s * 0.58, s - 1, s - 1), fill=BLUE, outline=WHITE, width=SS * 3)
        d.line((s * 0.79, s * 0.66, s * 0.79, s * 0.8, s * 0.89, s * 0.86), fill=WHITE, width=SS * 4)
    return finish(im)


def sprites():
    out = {
        "popup_panel.png": rounded(96, 96, 28, CREAM, BROWN, 6),
        "popup_ribbon.png": rounded(160, 64, 20, ORANGE, darker(ORANGE), 4),
        "btn_ok.png": rounded(96, 64, 24, GREEN, darker(GREEN), 4),
        "btn_cancel.png": rounded(96, 64, 24, ORANGE, darker(ORANGE), 4),
        "btn_close.png": close_button(),
        "bubble_bg.png": rounded(64, 64, 20, WHITE, (200, 190, 176, 255), 3),
        "toast_bg.png": rounded(64, 64, 30, (30, 30, 40, 220), (30, 30, 40, 220), 1),
        "badge.png": badge(),
        "spinner.png": spinner(),
    }
    for name in BOOSTERS:
        out[f"icon_{name}.png"] = icon(name, False)
    for name in FREE:
        out[f"icon_{name}_free.png"] = icon(name, True)
    return out


# ----------------------------------------------------------------------------------------------
# Templates


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


STRETCH = rect((0, 0), (1, 1), (0, 0), (0, 0))


def node(name, r=None, components=None, children=None, active=True, layer=5):
    n = {"name": name, "active": active, "layer": layer, "components": components or [],
         "children": children or []}
    if r is not None:
        n["rect"] = r
    return n


def comp(type_, **fields):
    return {"type": type_, "fields": fields} if fields else {"type": type_}


def image(sprite, sliced=None, color=None, raycast=True, folder=SPRITES):
    f = {"sprite": folder + sprite, "raycastTarget": raycast}
    if sliced is not None:
        f["type"] = 1
        f["border"] = list(sliced)
    if color is not None:
        f["color"] = list(color)
    return comp("Image", **f)


def plain(color, raycast=False):
    """A flat colour with no sprite."""
    return comp("Image", color=list(color), raycastTarget=raycast)


def text(value, size, color=(1, 1, 1, 1), alignment=4):
    return comp("Text", text=value, fontSize=size, alignment=alignment, color=list(color), raycastTarget=False)


def outline(color=(0.35, 0.2, 0.1, 1), distance=(2, -2)):
    return comp("Outline", effectColor=list(color), effectDistance=list(distance))


def label_child(value, size, color=(1, 1, 1, 1)):
    return node("label", STRETCH, [text(value, size, color), outline()])


def button(name, sprite, size, label, sliced=(24, 20, 24, 20)):
    return node(name, rect(size=size), [image(sprite, sliced), comp("Button")],
                [label_child(label, 48)] if label is not None else [label_child("", 1)])


# The landscape reference, expanded: the whole 1920 x 1080 area shows on every window shape.
LANDSCAPE = {"referenceResolution": [1920, 1080], "screenMatchMode": 1}


def landscape_canvas(children):
    return node("Canvas", None, [comp("CanvasScaler", settings=LANDSCAPE), comp("UICanvas")], children)


def screen_canvas(children):
    return node("Canvas", None, [comp("CanvasScaler", settings={"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}),
                                 comp("UICanvas")], children)


def templates():
    out = {}
    bg = node("bg", rect(size=(860, 720)), [image("popup_panel.png", (30, 30, 30, 30))], [
        node("title_bg", rect(pos=(0, 330), size=(620, 120)), [image("popup_ribbon.png", (40, 24, 40, 24))],
             [node("title", STRETCH, [text("", 60), outline()])]),
        node("desc", rect(pos=(0, 60), size=(740, 320)), [text("", 44, (0.35, 0.2, 0.1, 1))]),
        node("buttons", rect(pos=(0, -240), size=(760, 140)),
             [comp("HorizontalLayoutGroup", spacing=40, childAlignment=4, childForceExpandWidth=False,
                   childForceExpandHeight=False, padding=[10, 10, 0, 0])]),
        node("RIGHT_TOP", rect((1, 1), (1, 1), (-20, -20), (96, 96))),
        node("content", rect(pos=(0, 20), size=(740, 200)),
             [comp("HorizontalLayoutGroup", spacing=20, childAlignment=4, childForceExpandWidth=False,
                   childForceExpandHeight=False)]),
    ])
    out["Scenes/MessageBoxScene.prefab"] = node("MessageBoxScene", None, [comp("MessageBoxScene")], [
        landscape_canvas([node("CommonPopup", STRETCH, [], [bg])])])
    out["btn_popup_ok.prefab"] = button("btn_popup_ok", "btn_ok.png", (300, 120), "OK")
    out["btn_popup_cancel.prefab"] = button("btn_popup_cancel", "btn_cancel.png", (300, 120), "Cancel")
    out["btn_popup_close.prefab"] = node("btn_popup_close", rect(size=(96, 96)),
                                         [image("btn_close.png"), comp("Button")], [label_child("", 1)])

    out["ui_effect_prefab.prefab"] = node("ui_effect_prefab", rect(size=(1080, 1920)), [
        comp("RawImage", raycastTarget=False), comp("UIRenderImage")], [
        node("Camera", None, [comp("Camera", orthographicSize=5, depth=-1, clearFlags=0,
                                   backgroundColor=[0, 0, 0, 0])])])
    out["booster_piao_ui.prefab"] = node("booster_piao_ui", rect(size=(220, 96)), [], [
        node("icon", rect(pos=(-50, 0), size=(88, 88)), [image("icon_booster_coins.png", raycast=False)]),
        node("number", rect(pos=(50, 0), size=(120, 80)), [text("", 48, alignment=3), outline()])])
    out["exclamation_mark_ui.prefab"] = node("exclamation_mark_ui", rect(size=(48, 48)), [], [
        node("label", rect(size=(48, 48)), [image("badge.png", raycast=False)])])
    out["ui_loading.prefab"] = node("ui_loading", rect(size=(72, 72)), [image("spinner.png", raycast=False)])

    bubble = (20, 20, 20, 20)
    out["message_boosters_ui.prefab"] = node("message_boosters_ui", rect(pos=(0, 140), size=(420, 140)), [
        image("bubble_bg.png", bubble), comp("HorizontalLayoutGroup", spacing=10, childAlignment=4,
                                              padding=[20, 20, 20, 20], childForceExpandWidth=False,
                                              childForceExpandHeight=False)])
    for name, flip in (("message_label_ui", False), ("message_no_role_ui", False), ("message_no_role_flip_ui", True)):
        comps = [image("bubble_bg.png", bubble)]
        if flip:
            comps.append(comp("UIFlippable", _horizontal=True))
        out[name + ".prefab"] = node(name, rect(pos=(0, 150), size=(520, 180)), comps, [
            node("label", rect(size=(480, 150)), [text("", 40, (0.3, 0.2, 0.1, 1))])])
    out["background_canvas.prefab"] = node("background_canvas", None, [
        comp("CanvasScaler", settings=LANDSCAPE), comp("UICanvas")], [
        node("background", STRETCH, [image("toast_bg.png", bubble, (0, 0, 0, 0.7)), comp("Button")], [
            node("image", rect(size=(600, 600)), [comp("Image", raycastTarget=False)])])])
    out["toast_message_ui.prefab"] = node("toast_message_ui", rect(size=(720, 110)), [
        image("toast_bg.png", (30, 30, 30, 30), raycast=False)], [
        node("label", STRETCH, [text("", 42)])])
    out["step_message_ui.prefab"] = node("step_message_ui", rect(size=(240, 100)), [], [
        node("label", STRETCH, [text("+5", 64), outline()])])
    return out


# ----------------------------------------------------------------------------------------------
# Sounds: short tones, 22.05 kHz mono, 16-bit


def tone(path, notes, rate=22050):
    frames = bytearray()
    for freq, seconds in notes:
        n = int(rate * seconds)
        for i in range(n):
            env = min(1.0, i / (rate * 0.005)) * (1 - i / n) ** 2
            v = int(9000 * env * math.sin(2 * math.pi * freq * i / rate))
            frames += struct.pack("<h", v)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


SOUNDS = {
    "popscene_open.wav": [(660, 0.06), (880, 0.09)],
    "popscene_close.wav": [(880, 0.06), (587, 0.09)],
    "button.wav": [(1200, 0.05)],
    # Named as the game asks for it; the sound player reads the content, not the name.
    "jump.mp3": [(400, 0.05), (600, 0.05), (800, 0.08)],
}


def content_folder(doc):
    """The content folder a generator writes into: --content, or the repository's content/."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--content", type=pathlib.Path, default=ROOT / "content")
    return parser.parse_args().content


def write_bundle(bundle, sprite_folder, sprites, templates):
    """Saves each sprite under bundle/sprite_folder and each template as indented JSON in bundle."""
    (bundle / sprite_folder).mkdir(parents=True, exist_ok=True)
    for name, im in sprites.items():
        im.save(bundle / sprite_folder / name)
    for name, tree in templates.items():
        path = bundle / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(tree, indent=1) + "\n")


def main():
    content = content_folder(__doc__)
    write_bundle(content / "bundles" / "common.assetbundle", SPRITES, sprites(), templates())
    for name, notes in SOUNDS.items():
        tone(content / name, notes)


if __name__ == "__main__":
    main()
