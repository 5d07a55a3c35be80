#!/usr/bin/python3
"""Draws the title screen (backdrop, logo, loading bar, play and sign-in buttons) and writes its template
"Scenes/HomeScene.prefab" and the application object's "KestovaApp.prefab" into
content/bundles/local.assetbundle/; the transition curtain and the loading popup
("Scenes/TransitionScene.prefab", "Scenes/LoadingScene.prefab") into content/bundles/common.assetbundle/;
the start's jingle, the looping background music and the curtain's sounds (short tones, WAV inside) into
content/.

Run it again after changing it; never edit its output by hand. Needs python3-pil."""
import importlib.util
import os

from PIL import Image, ImageDraw, ImageFont

_spec = importlib.util.spec_from_file_location(
    "economy_templates", os.path.join(os.path.dirname(__file__), "..", "economyart", "make_templates.py"))
_economy = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_economy)
node, comp = _economy.node, _economy.comp
# The whole 1280 x 720 reference shows on every window shape.
EXPANDED = {"referenceResolution": [1280, 720], "screenMatchMode": 1}
_sounds_spec = importlib.util.spec_from_file_location(
    "economy_sounds", os.path.join(os.path.dirname(__file__), "..", "economyart", "make_sounds.py"))
_sounds = importlib.util.module_from_spec(_sounds_spec)
_sounds_spec.loader.exec_module(_sounds)

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
ROOT = os.path.join(CONTENT, "bundles", "local.assetbundle")
COMMON = os.path.join(CONTENT, "bundles", "common.assetbundle")
CURTAIN_SECONDS = 0.5
SPRITES = "Sprites/Home/"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SS = 2
WHITE = [1, 1, 1, 1]
INK = [0.35, 0.2, 0.1, 1]


def sprite_image(name, color=WHITE, raycast=False, filled=False):
    fields = {"sprite": SPRITES + name, "color": color, "raycastTarget": raycast}
    if filled:
        fields.update(type=2, fillMethod=0, fillAmount=0)
    return comp("Image", **fields)


def save(im, name, root=ROOT):
    path = os.path.join(root, SPRITES, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    im.save(path, optimize=True)


def backdrop():
    w, h = 640, 360
    im = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(im)
    for y in range(h):
        t = y / h
        d.line([(0, y), (w, y)], fill=(round(120 + 110 * t), round(190 + 40 * t), round(240 - 40 * t), 255))
    # Rooftops of a small harbour town along the bottom.
    roofs = [(0, 250, 90), (80, 230, 120), (190, 260, 80), (260, 215, 130), (380, 245, 100), (470, 225, 110),
             (570, 255, 80)]
    palette = [(232, 120, 90), (245, 190, 110), (150, 190, 120), (240, 150, 120), (200, 160, 210)]
    for i, (x, top, width) in enumerate(roofs):
        d.rectangle((x, top, x + width, h), fill=palette[i % len(palette)] + (255,))
        d.polygon([(x - 8, top), (x + width // 2, top - 40), (x + width + 8, top)], fill=(150, 70, 50, 255))
        for wx in range(x + 14, x + width - 20, 34):
            d.rectangle((wx, top + 22, wx + 16, top + 44), fill=(255, 240, 190, 255))
    d.rectangle((0, 330, w, h), fill=(90, 160, 210, 255))
    save(im, "title_bg.png")


def rounded(name, w, h, fill, rim):
    im = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), h * SS // 2, fill=rim)
    d.rounded_rectangle((6, 6, w * SS - 7, h * SS - 7), h * SS // 2 - 6, fill=fill)
    light = tuple(round(v + (255 - v) * 0.3) for v in fill[:3]) + (255,)
    d.rounded_rectangle((14, 12, w * SS - 15, h * SS // 2), h * SS // 4, fill=light)
    save(im.resize((w, h), Image.LANCZOS), name)


def logo():
    w, h = 720, 220
    im = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    font = ImageFont.truetype(FONT, 150 * SS)
    text = "Kestova"
    box = d.textbbox((0, 0), text, font=font)
    x = (w * SS - (box[2] - box[0])) // 2 - box[0]
    y = (h * SS - (box[3] - box[1])) // 2 - box[1]
    d.text((x, y), text, font=font, fill=(255, 255, 255, 255), stroke_width=14 * SS, stroke_fill=(170, 70, 40, 255))
    d.text((x, y), text, font=font, fill=(255, 214, 90, 255))
    save(im.resize((w, h), Image.LANCZOS), "logo.png")


def bar():
    rounded("loading_bg.png", 600, 44, (110, 70, 40, 255), (80, 50, 30, 255))
    rounded("loading_fill.png", 600, 44, (120, 200, 80, 255), (80, 150, 50, 255))


def text(value, size, color=WHITE):
    return comp("Text", text=value, fontSize=size, alignment=4, color=color, raycastTarget=False)


def button(name, art, pos, size, label_key_default):
    return node(name, pos, size, components=[sprite_image(art, raycast=True), comp("Button")], children=[
        node("label", (0, 4), (size[0] - 20, size[1] - 16), components=[text(label_key_default, 52)])])


def home_scene():
    bg = node("bg", stretch=True, components=[sprite_image("title_bg.png")], children=[
        node("logo", (0, 180), (720, 220), components=[sprite_image("logo.png")]),
        node("loading", (0, -220), (600, 44), components=[sprite_image("loading_bg.png")], children=[
            node("loading", (0, 0), (600, 44), components=[sprite_image("loading_fill.png", filled=True)])]),
        node("layouts", (0, -110), (1280, 400), children=[
            button("play_btn", "btn_play.png", (0, 0), (420, 130), "Play"),
            node("tips_label", (0, -95), (900, 60), components=[text("", 34)]),
            # A row that centres whichever sign-in buttons are offered.
            node("socail_btn", (0, -170), (900, 110), components=[comp(
                "HorizontalLayoutGroup", spacing=40, childAlignment=4, childForceExpandWidth=False,
                childForceExpandHeight=False)], children=[
                button("facebook_btn", "btn_facebook.png", (-200, 0), (360, 100), "Sign in"),
                button("apple_btn", "btn_apple.png", (200, 0), (360, 100), "Sign in"),
            ]),
        ]),
    ])
    canvas = node("Canvas", stretch=True, components=[
        comp("CanvasScaler", settings=EXPANDED),
        comp("UICanvas")],
                  children=[bg])
    return {"name": "HomeScene", "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [comp("HomeScene")], "children": [canvas]}


def app_object():
    return {"name": "KestovaApp", "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [comp("KestovaApp")], "children": []}


def curtain_art():
    w, h = 320, 180
    im = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(im)
    # Folds of a red stage curtain with a gold hem.
    for x in range(w):
        shade = 0.75 + 0.25 * abs(((x % 40) - 20) / 20)
        d.line([(x, 0), (x, h)], fill=(round(180 * shade), round(36 * shade), round(48 * shade), 255))
    d.rectangle((0, h - 14, w, h), fill=(236, 190, 80, 255))
    save(im, "curtain.png", COMMON)


def loading_art():
    im = Image.new("RGBA", (640 * SS, 200 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((0, 0, 640 * SS - 1, 200 * SS - 1), 40 * SS, fill=(40, 30, 24, 220))
    save(im.resize((640, 200), Image.LANCZOS), "loading_popup.png", COMMON)


def full_screen(name, children):
    canvas = node("Canvas", stretch=True, components=[
        comp("CanvasScaler", settings=EXPANDED),
        comp("UICanvas")], children=children)
    return {"name": name, "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [comp(name)], "children": [canvas]}


def transition_scene():
    clips = [{"name": "Down", "length": CURTAIN_SECONDS, "frames": [], "playTimes": 1},
             {"name": "Up", "length": CURTAIN_SECONDS, "frames": [], "playTimes": 1}]
    # The armature times the two moves; the curtain picture is what slides.
    curtain = node("curtain", (0, 720), (0, 0), stretch=True, components=[sprite_image("curtain.png", raycast=True)])
    background = node("background", stretch=True, components=[
        comp("ArmatureAnimation", clips=clips, color=[1, 1, 1, 0]), comp("DragonSpriteUI")], children=[curtain])
    return full_screen("TransitionScene", [background])


def loading_scene():
    background = node("background", stretch=True, components=[
        comp("Image", color=[0, 0, 0, 0.4], raycastTarget=True)], children=[
        node("panel", (0, 0), (640, 200), components=[sprite_image("loading_popup.png")]),
        node("message", (0, 0), (600, 160), components=[text("", 44)])])
    return full_screen("LoadingScene", [background])


def sounds():
    sound = _sounds.chime
    _sounds.write(os.path.join(CONTENT, "loading_scene_opening.wav"), sound([(392, 0.18, 0.6), (330, 0.25, 0.5)]))
    _sounds.write(os.path.join(CONTENT, "loading_scene_close.wav"), sound([(330, 0.18, 0.5), (392, 0.25, 0.6)]))
    _sounds.write(os.path.join(CONTENT, "loading_join_application.mp3"),
                  sound([(523, 0.2, 0.6), (659, 0.2, 0.6), (784, 0.2, 0.6), (1047, 0.5, 0.7)]))
    # A soft eight-bar tune that loops under the rooms and the town map.
    tune = [262, 330, 392, 330, 294, 349, 440, 349, 262, 330, 392, 523, 392, 330, 294, 262]
    _sounds.write(os.path.join(CONTENT, "play_background.mp3"), sound([(f, 0.5, 0.25) for f in tune], bright=0.2))


def main():
    backdrop()
    logo()
    bar()
    rounded("btn_play.png", 420, 130, (92, 182, 72, 255), (60, 130, 45, 255))
    rounded("btn_facebook.png", 360, 100, (66, 103, 178, 255), (40, 70, 130, 255))
    rounded("btn_apple.png", 360, 100, (40, 40, 44, 255), (10, 10, 12, 255))
    _economy.ROOT = ROOT
    _economy.write("Scenes/HomeScene.prefab", home_scene())
    _economy.write("KestovaApp.prefab", app_object())
    curtain_art()
    loading_art()
    _economy.ROOT = COMMON
    _economy.write("Scenes/TransitionScene.prefab", transition_scene())
    _economy.write("Scenes/LoadingScene.prefab", loading_scene())
    sounds()


if __name__ == "__main__":
    main()
