#!/usr/bin/python3
"""Writes the save chooser, the avatar editor, the name popup, the avatar item and the 17 built-in
avatars with the social placeholder into content/bundles/social/.

Run it again after changing it; never edit its output by hand."""
import colorsys
import importlib.util
import os

from PIL import Image, ImageDraw

# The shared interface art: its panel, ribbon, buttons and close button, and its shape helpers.
_ui_spec = importlib.util.spec_from_file_location(
    "make_ui_art", os.path.join(os.path.dirname(__file__), "..", "uiart", "make_ui_art.py"))
ui = importlib.util.module_from_spec(_ui_spec)
_ui_spec.loader.exec_module(ui)

_spec = importlib.util.spec_from_file_location(
    "social_templates", os.path.join(os.path.dirname(__file__), "make_templates.py"))
_social = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_social)
node, comp, image, write = _social.node, _social.comp, _social.image, _social.write
ROOT = _social.ROOT

PANEL = [0.98, 0.93, 0.82, 1]
CARD = [1, 0.98, 0.94, 1]
INK = [0.36, 0.22, 0.12, 1]
WHITE = [1, 1, 1, 1]
GREEN = [0.3, 0.68, 0.32, 1]
GOLD = [0.95, 0.72, 0.2, 1]
CASH = [0.35, 0.62, 0.9, 1]
RED = [0.85, 0.3, 0.25, 1]
DIM = [0, 0, 0, 0.55]
SHARED = "Sprites/UI/"
OWN = "Sprites/Social/"
ROUND = (24, 20, 24, 20)


def sprite(name, border=None, raycast=False, folder=SHARED):
    """A drawn picture; a border slices it, so a rounded shape stretches to any size."""
    fields = {"sprite": folder + name, "raycastTarget": raycast}
    if border:
        fields.update(type=1, border=list(border))
    return comp("Image", **fields)


def outline():
    return comp("Outline", effectColor=[0.35, 0.2, 0.1, 1], effectDistance=[2, -2])


def panel(raycast=True):
    return sprite("popup_panel.png", (30, 30, 30, 30), raycast)


def ribbon(pos, width=640):
    """The popup's orange title ribbon, drawn behind the title label at the same place."""
    return node("title_bg", pos, (width, 120), components=[sprite(fitted("ribbon", (width, 120)), folder=OWN)])


def drawn_button(name, pos, size, kind, children, extra=()):
    return node(name, pos, size, components=[sprite(fitted(kind, size), raycast=True, folder=OWN), comp("Button"),
                                             *extra], children=children)


def draw_pencil():
    """The name's edit mark: a pencil on a gold disc."""
    im = ui.circle(80, (240, 184, 52, 255), ui.darker((240, 184, 52, 255)))
    d = ImageDraw.Draw(im)
    s = 80 * ui.SS
    d.line((s * 0.32, s * 0.68, s * 0.66, s * 0.34), fill=ui.WHITE, width=int(s * 0.13))
    d.polygon([(s * 0.25, s * 0.76), (s * 0.28, s * 0.6), (s * 0.4, s * 0.72)], fill=ui.WHITE)
    return ui.finish(im)


# The social screens' buttons, switches, fields and ribbons: the shared interface's rounded shapes in its
# colours, each drawn at the size it shows at. One picture a widget, never sliced: at the window's scale the
# slices of a stretched pill can leave a pixel's gap between them.
PILLS = {
    "green": (ui.GREEN, ui.darker(ui.GREEN)),
    "blue": ((70, 112, 196, 255), (42, 70, 130, 255)),
    "red": (ui.RED, ui.darker(ui.RED)),
    "dark": ((84, 62, 48, 255), (50, 36, 28, 255)),
    "gold": ((236, 176, 48, 255), ui.darker((236, 176, 48, 255))),
    "off": ((160, 156, 150, 255), (110, 106, 100, 255)),
    "ribbon": (ui.ORANGE, ui.darker(ui.ORANGE)),
    "field": ((255, 253, 247, 255), (196, 168, 132, 255)),
    "frame": ((236, 214, 180, 255), ui.BROWN),
    "inset": ((244, 232, 210, 255), (214, 190, 160, 255)),
}
OWN_ART = {"icon_edit.png": draw_pencil}


def fitted(kind, size):
    """The name of a `kind` shape drawn at `size`, drawn once however often it is asked for."""
    w, h = (round(v) for v in size)
    name = "%s_%dx%d.png" % (kind, w, h)
    if name not in OWN_ART:
        fill, rim = PILLS[kind]
        OWN_ART[name] = lambda: ui.rounded(w, h, min(40, h * 0.36), fill, rim, 5 if min(w, h) > 80 else 4)
    return name


def text(value, size, color=INK):
    return comp("Text", text=value, fontSize=size, alignment=4, color=color, raycastTarget=False)


def label(name, pos, size, font, color=INK, value=""):
    return node(name, pos, size, components=[text(value, font, color)])


def screen(name, scene, canvas):
    return {"name": name, "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [comp("Canvas"), comp("GraphicRaycaster"), comp("SceneCanvas"), comp(scene),
                           comp("CanvasScaler", settings=_social._economy.LANDSCAPE)],
            "children": [canvas]}


def card(name, x, tint, title_key):
    return node(name, (x, 0), (420, 640), components=[image(CARD, True), comp("SynchronizeUI")], children=[
        node("title_bg", (0, 260), (380, 90), components=[image(tint)], children=[
            node("Text", (0, 0), (360, 80), components=[text("", 44, WHITE),
                                                         comp("LocalizationLabel", key=title_key)])]),
        node("level_bg", (0, 150), (340, 100), components=[image(GOLD)], children=[
            label("level", (0, 0), (330, 90), 52, WHITE)]),
        node("coin", (0, 20), (360, 90), children=[
            node("icon", (-130, 0), (80, 80), components=[image(GOLD)]),
            label("Text", (40, 0), (260, 80), 46)]),
        node("cash", (0, -90), (360, 90), children=[
            node("icon", (-130, 0), (80, 80), components=[image(CASH)]),
            label("Text", (40, 0), (260, 80), 46)]),
        node("choose_btn", (0, -230), (320, 120), components=[image(GREEN, True), comp("Button")], children=[
            label("Text", (0, 0), (300, 110), 50, WHITE)]),
        node("Close", (180, 290), (90, 90), active=False, components=[image(RED, True), comp("Button")], children=[
            label("x", (0, 0), (80, 80), 54, WHITE, "X")]),
    ])


def synchronize_scene():
    popup = node("CommonPopup", (0, -80), (980, 860), components=[image(PANEL, True)], children=[
        card("Local", -240, [0.55, 0.45, 0.35, 1], "ui_synchronize_local"),
        card("Cloud", 240, CASH, "ui_synchronize_cloud")])
    background = node("background", stretch=True, components=[image(DIM, True)], children=[
        label("Tips_choose", (0, 440), (960, 120), 48, WHITE), popup])
    return screen("SynchronizeScene", "SynchronizeScene", node("Canvas", stretch=True, children=[background]))


def avatar_widget(name, pos, size):
    return node(name, pos, (size, size), components=[comp("PlayerAvatarUI")], children=[
        node("_background", (0, 0), (size, size), components=[image([0.85, 0.8, 0.72, 1])], children=[
            node("avatar", (0, 0), (size - 12, size - 12), components=[image(WHITE)])])])


def input_field(name, pos, width):
    return node(name, pos, (width, 110), components=[sprite(fitted("field", (width, 110)), raycast=True, folder=OWN),
                                          comp("InputField")],
                children=[label("Text", (0, 0), (width - 30, 100), 46)])


def button_label(name, size, font, value=""):
    return node(name, (0, 0), (size[0] - 20, size[1] - 10), components=[text(value, font, WHITE), outline()])


def continue_button(pos):
    return drawn_button("btn_continue", pos, (380, 130), "green", [button_label("Text", (380, 130), 52)])


def avatar_scene():
    popup = node("CommonPopup", (0, 0), (1400, 900), children=[
        node("bg", (0, 0), (1400, 900), components=[image(PANEL, True)], children=[
            continue_button((0, -370))]),
        node("left", (-380, 60), (420, 700), children=[
            avatar_widget("CurrentAvatar", (0, 160), 260), input_field("InputField", (0, -80), 400)]),
        node("right", (330, 60), (600, 680), children=[
            node("Viewport", stretch=True, components=[comp("Mask"), image(WHITE)], children=[
                node("Content", (0, 0), (600, 680),
                     components=[comp("GridLayoutGroup", cellSize=[140, 140], spacing=[10, 10])])])]),
    ])
    background = node("background", stretch=True, components=[image(DIM, True)])
    return screen("AvatarScene", "AvatarScene", node("Canvas", stretch=True, children=[background, popup]))


def player_name_scene():
    # The question sits on the title ribbon at the panel's top edge; the label keeps its own path.
    popup = node("CommonPopup", (0, 0), (900, 620), children=[
        node("bg", (0, 0), (900, 620), components=[panel()], children=[
            ribbon((0, 290), 760),
            node("title", (0, 290), (720, 110), components=[text("", 50, WHITE), outline()]),
            input_field("InputField", (0, 50), 700), continue_button((0, -170))])])
    background = node("background", stretch=True, components=[image(DIM, True)])
    return screen("PlayerNameScene", "PlayerNameScene", node("Canvas", stretch=True, children=[background, popup]))


def avatar_item():
    return node("avatar_select_ui", size=(140, 140), components=[image([0, 0, 0, 0], True), comp("Button")], children=[
        node("_background", (0, 0), (140, 140), components=[image([0.85, 0.8, 0.72, 1])], children=[
            node("avatar", (0, 0), (128, 128), components=[image(WHITE)])]),
        node("gougou", (45, -45), (50, 50), active=False, components=[image(GREEN)])])


def draw_avatar(number):
    """A round face in a colour of its own, with eyes and a smile that vary a little with the number."""
    size = 200
    hue = (number * 0.137) % 1.0
    bg = tuple(int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.45, 0.95))
    skin = tuple(int(c * 255) for c in colorsys.hsv_to_rgb(0.08, 0.25 + 0.05 * (number % 4), 0.98 - 0.08 * (number % 3)))
    hair = tuple(int(c * 255) for c in colorsys.hsv_to_rgb((hue + 0.5) % 1.0, 0.6, 0.35 + 0.1 * (number % 3)))
    im = Image.new("RGBA", (size, size), bg + (255,))
    d = ImageDraw.Draw(im)
    d.ellipse((30, 40, 170, 190), fill=hair)
    d.ellipse((45, 55, 155, 175), fill=skin)
    eye = 8 + number % 3
    for x in (80, 120):
        d.ellipse((x - eye, 100 - eye, x + eye, 100 + eye), fill=(40, 30, 30, 255))
    d.arc((70, 110, 130, 150 + number % 5), 20, 160, fill=(150, 50, 50, 255), width=5)
    return im


def draw_placeholder():
    size = 200
    im = Image.new("RGBA", (size, size), (59, 89, 152, 255))
    d = ImageDraw.Draw(im)
    d.ellipse((65, 35, 135, 105), fill=(220, 228, 240, 255))
    d.pieslice((30, 110, 170, 250), 180, 360, fill=(220, 228, 240, 255))
    return im


def save_png(name, im):
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    im.save(path, optimize=True)


def save_own_art():
    for name, draw in OWN_ART.items():
        save_png(OWN + name, draw())


def main():
    write("Scenes/SynchronizeScene.prefab", synchronize_scene())
    write("Scenes/AvatarScene.prefab", avatar_scene())
    write("Scenes/PlayerNameScene.prefab", player_name_scene())
    write("avatar_select_ui.prefab", avatar_item())
    for n in range(1, 18):
        save_png("Avatars/%d.png" % n, draw_avatar(n))
    save_png("Avatars/facebook.png", draw_placeholder())
    save_own_art()


if __name__ == "__main__":
    main()
