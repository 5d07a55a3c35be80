#!/usr/bin/python3
"""Draws the opening comic and writes it into content/bundles/moive.assetbundle/.

Six panels (the harbour town at dawn with four clouds, the ferry with a cloud and a seagull, the empty
coffee shop, Jack at the door, the new sign with its name tag, the whole crew before the shop), the
comic's screen "Scenes/ComicScene.prefab", its skip button "skip_btn_layouts_2.prefab" and its English
text table. Uses the shared interface art tool (tools/uiart/make_ui_art.py). Run it again after a
change; never edit what it writes. Needs the Debian package python3-pil.

    /usr/bin/python3 tools/comicart/make_comic.py [--content DIR]
"""
import argparse
import importlib.util
import json
import pathlib

from PIL import Image, ImageDraw, ImageFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
_spec = importlib.util.spec_from_file_location("make_ui_art", ROOT / "tools" / "uiart" / "make_ui_art.py")
ui = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ui)

rect, node, comp, text, STRETCH = ui.rect, ui.node, ui.comp, ui.text, ui.STRETCH
SPRITES = "Sprites/Comic/"
# Panels are painted at half the screen's reference size and drawn full screen.
W, H = 960, 540
SCREEN = (1920, 1080)
FONT = ui.FONT

SKIN = (250, 214, 180)
SKY_TOP, SKY_LOW = (120, 176, 236), (252, 214, 170)
SEA = (70, 140, 200)
# Who is who: hair, top, trousers.
MIRANDA = {"hair": (110, 64, 36), "top": (218, 96, 120), "legs": (70, 80, 120), "ponytail": True}
JACK = {"hair": (236, 196, 96), "top": (250, 250, 246), "legs": (120, 90, 60), "hat": "baker"}
PETER = {"hair": (200, 200, 204), "top": (70, 110, 180), "legs": (70, 110, 180), "hat": "cap", "beard": True}


def sprite_image(name, color=(1, 1, 1, 1), raycast=False):
    return comp("Image", sprite=SPRITES + name, color=list(color), raycastTarget=raycast)


def sky(d, top=SKY_TOP, low=SKY_LOW, until=H):
    for y in range(until):
        t = y / until
        d.line([(0, y), (W, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, low)) + (255,))


def sea(d, top):
    d.rectangle((0, top, W, H), fill=SEA + (255,))
    for y in range(top + 12, H, 22):
        for x in range((y * 7) % 60, W, 90):
            d.arc((x, y, x + 40, y + 12), 200, 340, fill=(200, 230, 250, 255), width=2)


def houses(d, base, palette, seed=0):
    x = -20
    i = seed
    while x < W:
        w = 70 + (i * 37) % 60
        h = 80 + (i * 53) % 70
        colour = palette[i % len(palette)]
        d.rectangle((x, base - h, x + w, base), fill=colour + (255,))
        d.polygon([(x - 6, base - h), (x + w // 2, base - h - 36), (x + w + 6, base - h)], fill=(150, 70, 50, 255))
        for wx in range(x + 12, x + w - 16, 28):
            d.rectangle((wx, base - h + 18, wx + 14, base - h + 36), fill=(255, 240, 190, 255))
        x += w + 4
        i += 1


def person(d, cx, feet, size, look, wave=False):
    """A friendly figure standing on `feet`, `size` pixels tall."""
    u = size / 100
    head = 16 * u
    body_top = feet - 62 * u
    d.rounded_rectangle((cx - 14 * u, feet - 28 * u, cx - 3 * u, feet), 4 * u, fill=look["legs"] + (255,))
    d.rounded_rectangle((cx + 3 * u, feet - 28 * u, cx + 14 * u, feet), 4 * u, fill=look["legs"] + (255,))
    d.rounded_rectangle((cx - 20 * u, body_top, cx + 20 * u, feet - 22 * u), 10 * u, fill=look["top"] + (255,),
                        outline=(90, 60, 40, 255), width=max(1, round(u)))
    arm = (cx + 18 * u, body_top + 6 * u)
    hand = (cx + 36 * u, body_top - 18 * u) if wave else (cx + 26 * u, body_top + 30 * u)
    d.line([arm, hand], fill=look["top"] + (255,), width=max(2, round(8 * u)))
    d.ellipse((hand[0] - 5 * u, hand[1] - 5 * u, hand[0] + 5 * u, hand[1] + 5 * u), fill=SKIN + (255,))
    d.line([(cx - 18 * u, body_top + 6 * u), (cx - 26 * u, body_top + 30 * u)], fill=look["top"] + (255,),
           width=max(2, round(8 * u)))
    hy = body_top - head
    if look.get("ponytail"):
        d.ellipse((cx + 8 * u, hy - 6 * u, cx + 28 * u, hy + 20 * u), fill=look["hair"] + (255,))
    d.ellipse((cx - head, hy - head, cx + head, hy + head), fill=SKIN + (255,))
    d.chord((cx - head - 1, hy - head - 2, cx + head + 1, hy + head * 0.6), 180, 360, fill=look["hair"] + (255,))
    if look.get("beard"):
        d.chord((cx - head * 0.9, hy - head * 0.2, cx + head * 0.9, hy + head * 1.25), 0, 180,
                fill=look["hair"] + (255,))
    eye = max(1, 2.2 * u)
    for ex in (cx - 6 * u, cx + 6 * u):
        d.ellipse((ex - eye, hy - eye, ex + eye, hy + eye), fill=(50, 36, 28, 255))
    d.arc((cx - 6 * u, hy + 2 * u, cx + 6 * u, hy + 10 * u), 20, 160, fill=(170, 60, 60, 255), width=max(1, round(u)))
    if look.get("hat") == "baker":
        d.rounded_rectangle((cx - head, hy - head - 14 * u, cx + head, hy - head * 0.6), 6 * u,
                            fill=(255, 255, 255, 255), outline=(200, 200, 200, 255))
    elif look.get("hat") == "cap":
        d.chord((cx - head, hy - head - 4 * u, cx + head, hy + head * 0.2), 180, 360, fill=(200, 60, 50, 255))
        d.rectangle((cx, hy - head * 0.5, cx + head * 1.5, hy - head * 0.3), fill=(200, 60, 50, 255))


def shop(d, x, y, w, h, tidy):
    """The coffee shop by the harbour: dusty and boarded up, or fresh."""
    wall = (236, 206, 160) if tidy else (176, 160, 140)
    d.rectangle((x, y, x + w, y + h), fill=wall + (255,), outline=(110, 80, 60, 255), width=3)
    d.polygon([(x - 20, y), (x + w // 2, y - 70), (x + w + 20, y)], fill=(160, 80, 60, 255) if tidy else
              (120, 80, 70, 255))
    door = (x + w // 2 - 40, y + h - 130, x + w // 2 + 40, y + h)
    d.rectangle(door, fill=(120, 72, 40, 255))
    for wx in (x + 30, x + w - 130):
        box = (wx, y + 60, wx + 100, y + 150)
        d.rectangle(box, fill=(255, 236, 180, 255) if tidy else (90, 90, 96, 255), outline=(110, 80, 60, 255),
                    width=3)
        if not tidy:
            d.line([(box[0], box[1] + 20), (box[2], box[3] - 20)], fill=(150, 110, 70, 255), width=10)
            d.line([(box[0], box[3] - 25), (box[2], box[1] + 25)], fill=(150, 110, 70, 255), width=10)
    if tidy:
        # Striped awning over the windows.
        for i in range(10):
            c = (220, 80, 80, 255) if i % 2 == 0 else (255, 250, 240, 255)
            d.rectangle((x + i * w / 10, y + 20, x + (i + 1) * w / 10, y + 46), fill=c)
    else:
        for cx, cy in ((x + 40, y + h - 20), (x + w - 60, y + 30), (x + 160, y + 10)):
            d.line([(cx, cy), (cx + 24, cy + 14)], fill=(90, 80, 70, 255), width=2)
            d.line([(cx + 8, cy + 20), (cx + 30, cy + 2)], fill=(90, 80, 70, 255), width=2)


def frame(im):
    d = ImageDraw.Draw(im)
    d.rectangle((0, 0, W - 1, H - 1), outline=(40, 30, 24, 255), width=8)
    return im


def frame_only():
    return frame(Image.new("RGBA", (W, H)))


def panel(draw):
    im = Image.new("RGBA", (W, H))
    draw(ImageDraw.Draw(im))
    return frame(im)


def comic_1(d):
    sky(d, until=330)
    d.ellipse((620, 150, 740, 270), fill=(255, 230, 150, 255))
    sea(d, 330)
    houses(d, 380, [(232, 120, 90), (245, 190, 110), (150, 190, 120), (240, 150, 120), (200, 160, 210)])
    d.rectangle((0, 380, W, 400), fill=(150, 120, 100, 255))


def comic_2(d):
    sky(d, (150, 200, 246), (220, 236, 250), until=360)
    sea(d, 360)
    # The ferry on its way in.
    d.polygon([(260, 400), (700, 400), (650, 470), (310, 470)], fill=(240, 240, 236, 255), outline=(60, 60, 70, 255))
    d.rectangle((360, 340, 600, 400), fill=(210, 70, 60, 255))
    for wx in range(378, 590, 44):
        d.ellipse((wx, 356, wx + 24, 380), fill=(200, 230, 250, 255))
    d.rectangle((470, 290, 500, 340), fill=(60, 60, 70, 255))
    person(d, 640, 400, 90, MIRANDA)


def comic_3(d):
    sky(d, (180, 200, 220), (230, 220, 210), until=H)
    d.rectangle((0, 440, W, H), fill=(170, 150, 130, 255))
    shop(d, 250, 180, 460, 260, tidy=False)
    person(d, 160, 470, 170, MIRANDA)
    # Her suitcase.
    d.rounded_rectangle((190, 420, 240, 470), 6, fill=(140, 90, 50, 255), outline=(80, 50, 30, 255), width=2)


def comic_5(d):
    sky(d, (170, 206, 240), (240, 226, 200), until=H)
    d.rectangle((0, 440, W, H), fill=(190, 170, 140, 255))
    shop(d, -120, 150, 460, 290, tidy=False)
    # The bakery next door.
    d.rectangle((560, 170, 960, 440), fill=(250, 226, 190, 255), outline=(110, 80, 60, 255), width=3)
    d.ellipse((660, 210, 860, 290), fill=(214, 150, 80, 255))
    person(d, 430, 480, 200, MIRANDA)
    person(d, 640, 480, 220, JACK, wave=True)


def comic_6(d):
    sky(d, (140, 196, 246), (250, 230, 190), until=H)
    d.rectangle((0, 450, W, H), fill=(190, 170, 140, 255))
    # The new sign, freshly painted, with room for the name tag.
    d.rectangle((290, 60, 300, 200), fill=(110, 72, 40, 255))
    d.rectangle((660, 60, 670, 200), fill=(110, 72, 40, 255))
    d.rounded_rectangle((240, 160, 720, 330), 24, fill=(150, 96, 54, 255), outline=(90, 56, 30, 255), width=6)
    d.rounded_rectangle((262, 180, 698, 310), 16, fill=(250, 236, 206, 255))
    person(d, 160, 500, 200, MIRANDA, wave=True)
    person(d, 820, 500, 210, JACK)


def comic_11(d):
    sky(d, (250, 190, 140), (255, 232, 190), until=H)
    d.rectangle((0, 440, W, H), fill=(200, 176, 140, 255))
    shop(d, 250, 160, 460, 280, tidy=True)
    person(d, 170, 500, 190, MIRANDA, wave=True)
    person(d, 790, 500, 200, JACK)
    person(d, 480, 520, 210, PETER)
    # Peter's toolbox.
    d.rectangle((530, 480, 600, 520), fill=(200, 60, 50, 255), outline=(90, 30, 30, 255), width=2)
    d.arc((548, 462, 582, 494), 180, 360, fill=(60, 60, 60, 255), width=4)


def cloud(w, h, seed):
    im = ui.canvas(w, h)
    d = ImageDraw.Draw(im)
    s = ui.SS
    puffs = [(0.1, 0.45, 0.35), (0.3, 0.25, 0.45), (0.55, 0.3, 0.4), (0.75, 0.45, 0.3)]
    for i, (px, py, pr) in enumerate(puffs):
        r = pr * h * (1 + 0.1 * ((seed + i) % 3))
        d.ellipse(((px * w - r * 0.2) * s, (py * h) * s, (px * w + r * 1.6) * s, (py * h + r * 1.2) * s),
                  fill=(255, 255, 255, 235))
    d.rounded_rectangle((0.08 * w * s, 0.55 * h * s, 0.95 * w * s, 0.95 * h * s), 0.2 * h * s, fill=(255, 255, 255, 235))
    return ui.finish(im)


def seagull():
    im = ui.canvas(180, 90)
    d = ImageDraw.Draw(im)
    s = ui.SS
    d.arc((0, 20 * s, 90 * s, 100 * s), 200, 330, fill=(60, 60, 70, 255), width=7 * s)
    d.arc((90 * s, 20 * s, 180 * s, 100 * s), 210, 340, fill=(60, 60, 70, 255), width=7 * s)
    d.ellipse((76 * s, 44 * s, 104 * s, 62 * s), fill=(250, 250, 250, 255), outline=(60, 60, 70, 255), width=2 * s)
    d.polygon([(104 * s, 50 * s), (118 * s, 54 * s), (104 * s, 58 * s)], fill=(240, 170, 50, 255))
    return ui.finish(im)


def skip_art():
    return ui.rounded(220, 90, 45, (60, 50, 44, 230), (250, 240, 220, 255), 4)


def sprites():
    return {
        "comic_1.png": panel(comic_1), "comic_2.png": panel(comic_2), "comic_3.png": panel(comic_3),
        "comic_5.png": panel(comic_5), "comic_6.png": panel(comic_6), "comic_11.png": panel(comic_11),
        "cloud_big.png": cloud(420, 180, 0), "cloud_small.png": cloud(280, 120, 1),
        "haiou.png": seagull(), "skip.png": skip_art(), "comic_frame.png": frame_only(),
    }


def full(name, art, children=(), active=True):
    return node(name, rect(size=SCREEN), [sprite_image(art)], list(children), active=active)


def full_with_movers(name, art, movers, active=True):
    """A panel that things cross: they are clipped to the panel and pass under its frame, drawn again on top."""
    panel = full(name, art, [*movers, node("frame", STRETCH, [sprite_image("comic_frame.png")])], active)
    panel["components"].append(comp("RectMask2D"))
    return panel


def at(name, art, pos, size):
    return node(name, rect(pos=pos, size=size), [sprite_image(art)])


def comic_scene():
    clouds = [at("cloud_1", "cloud_big.png", (-620, 330), (420, 180)),
              at("cloud_2", "cloud_small.png", (-980, 200), (280, 120)),
              at("cloud_3", "cloud_big.png", (-1300, 420), (420, 180)),
              at("cloud_4", "cloud_small.png", (-1700, 260), (280, 120))]
    # The seagull is an armature so that a drawn flight can replace the picture; its clip is the flight.
    gull = node("haiou", rect(pos=(-1200, -800), size=(180, 90)), [
        comp("ArmatureAnimation", clips=[{"name": "fly", "length": 2.5, "frames": [], "playTimes": 0}],
             color=[1, 1, 1, 0]),
        comp("DragonSpriteUI")], [node("body", STRETCH, [sprite_image("haiou.png")])])
    tag = node("player_name", rect(pos=(0, 50), size=(840, 240)), [
        text("Miranda", 64, (0.36, 0.22, 0.12, 1))])
    line = node("message_label", rect((0, 0), (1, 0), (0, 110), (-200, 160)), [
        text("", 54, (1, 1, 1, 0)), comp("Shadow", effectColor=[0, 0, 0, 0], effectDistance=[3, -3])])
    background = node("background", STRETCH, [comp("Image", color=[0.08, 0.07, 0.1, 1], raycastTarget=True)], [
        full_with_movers("comic_1", "comic_1.png", clouds),
        full_with_movers("comic_2", "comic_2.png", [at("cloud_1", "cloud_big.png", (-1800, -536), (420, 180)), gull],
                         active=False),
        full("comic_3", "comic_3.png", active=False),
        full("comic_5", "comic_5.png", active=False),
        full("comic_6", "comic_6.png", [tag], active=False),
        full("comic_11", "comic_11.png", active=False),
        line,
    ])
    canvas = node("Canvas", STRETCH, [
        comp("CanvasScaler", settings={"referenceResolution": list(SCREEN), "matchWidthOrHeight": 0.5}),
        comp("UICanvas")], [background])
    return {"name": "ComicScene", "active": True, "layer": 5, "components": [comp("ComicScene")],
            "children": [canvas]}


def skip_button():
    label = node("label", STRETCH, [text("Skip", 40), ui.outline()])
    button = node("skip_btn", rect((1, 1), (1, 1), (-150, -70), (220, 90)),
                  [sprite_image("skip.png", raycast=True), comp("Button")], [label])
    return node("skip_btn_layouts_2", None, [
        comp("CanvasScaler", settings={"referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}),
        comp("UICanvas")], [node("safe_area", STRETCH, [], [button])])


# An original story: Miranda comes home to reopen her grandmother's coffee shop, Jack the baker next
# door helps, the player becomes her partner, and Peter the carpenter joins the crew.
TEXTS = {
    "message_monologue_1": "Morning comes slowly to the harbour town of Kestova.#"
                           "Down by the water, one little shop has stood empty for years.",
    "message_monologue_2": "Miranda grew up here, counting the gulls from her grandmother's window.#"
                           "Today the ferry brings her home, with an old brass key in her pocket.",
    "message_monologue_3": "The key opens Grandma's coffee shop: hers, now.#"
                           "Dust, cracked tiles and boarded windows are all that wait inside.",
    "message_milanda_1": "Oh dear... it is even worse than I remembered. Where do I even begin?",
    "message_jack_1": "Miranda? Is that really you? It's Jack, from the bakery next door!",
    "message_milanda_2": "Jack! I'm going to open Grandma's coffee shop again, and I have a partner to help me.",
    "message_jack_2": "A partner! The whole harbour will ask who it is. Whose name shall I paint on the new sign?",
    "message_milanda_4": "Meet <player_name>, my partner! Together we'll make this old place shine.",
    "message_peter_1": "Welcome to Kestova, <player_name>! I'm Peter, the carpenter. Broken tiles are my favourite.",
    "message_peter_2": "Bring me the coins and I'll bring the hammer. Every puzzle you solve is a new chair, "
                       "a lamp or a coat of paint.",
    "message_milanda_5": "The coffee shop will be the heart of the harbour again. Let's get to work!",
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", type=pathlib.Path, default=ROOT / "content")
    args = parser.parse_args()
    bundle = args.content / "bundles" / "moive.assetbundle"
    (bundle / SPRITES).mkdir(parents=True, exist_ok=True)
    for name, im in sprites().items():
        im.save(bundle / SPRITES / name, optimize=True)
    for name, tree in {"Scenes/ComicScene.prefab": comic_scene(), "skip_btn_layouts_2.prefab": skip_button()}.items():
        path = bundle / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(tree, indent=1) + "\n")
    (bundle / "English.json").write_text(json.dumps(TEXTS, indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
