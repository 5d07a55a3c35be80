#!/usr/bin/python3
"""Draws the tutorials' art and writes their templates into content/bundles/level/.

The speech dialog, the large dialogs of Miranda, Jack and Peter, the full-screen tap catcher, the board hand,
the spotlight, the board mask's white sprite and the square its cell masks cut out; the arrow over a control,
the canvas a guided button is lifted onto, and the attention effect's hand and ring. Uses the shared interface
art tool (tools/uiart/make_ui_art.py). Run it again after a change; never
edit what it writes. Needs the Debian package python3-pil.

    /usr/bin/python3 tools/tutorialart/make_tutorials.py [--content DIR]
"""
import importlib.util
import pathlib

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parents[2]
_spec = importlib.util.spec_from_file_location("make_ui_art", ROOT / "tools" / "uiart" / "make_ui_art.py")
ui = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ui)

rect, node, comp, image, text, STRETCH = ui.rect, ui.node, ui.comp, ui.image, ui.text, ui.STRETCH
INK = (0.36, 0.22, 0.12, 1)


def bubble():
    return ui.rounded(200, 120, 44, (255, 252, 244, 255), ui.BROWN, 5)


def pointer():
    im = ui.canvas(80, 60)
    d = ImageDraw.Draw(im)
    s = ui.SS
    d.polygon([(4 * s, 2 * s), (76 * s, 2 * s), (40 * s, 58 * s)], fill=(255, 252, 244, 255), outline=ui.BROWN)
    return ui.finish(im)


def portrait(shirt, hair, face=(250, 214, 180, 255), long_hair=True, beard=None):
    """A story character's head and shoulders beside the bubble."""
    im = ui.canvas(200, 240)
    d = ImageDraw.Draw(im)
    s = ui.SS
    d.rounded_rectangle((20 * s, 150 * s, 180 * s, 238 * s), 50 * s, fill=shirt)
    d.ellipse((50 * s, 40 * s, 150 * s, 150 * s), fill=face)
    d.ellipse((40 * s, 20 * s, 160 * s, 90 * s) if long_hair else (48 * s, 26 * s, 152 * s, 80 * s), fill=hair)
    d.ellipse((78 * s, 92 * s, 88 * s, 104 * s), fill=(60, 40, 30, 255))
    d.ellipse((112 * s, 92 * s, 122 * s, 104 * s), fill=(60, 40, 30, 255))
    if beard:
        d.chord((62 * s, 100 * s, 138 * s, 156 * s), 0, 180, fill=beard)
    d.arc((82 * s, 108 * s, 118 * s, 132 * s), 20, 160, fill=(180, 60, 60, 255), width=3 * s)
    return ui.finish(im)


def miranda():
    return portrait((218, 96, 120, 255), (110, 64, 36, 255))


# The story's cast: Miranda guides, Jack keeps the flower shop, Peter runs the office.
CAST = {
    "miranda": miranda,
    "jack": lambda: portrait((70, 140, 90, 255), (200, 150, 60, 255), long_hair=False),
    "peter": lambda: portrait((60, 80, 140, 255), (70, 70, 75, 255), face=(235, 196, 160, 255), long_hair=False,
                              beard=(90, 90, 95, 255)),
}


def hand():
    """A pointing hand, finger tip at the top left, about one board cell large."""
    im = ui.canvas(110, 130)
    d = ImageDraw.Draw(im)
    s = ui.SS
    skin, rim = (255, 226, 196, 255), (150, 96, 60, 255)
    d.rounded_rectangle((30 * s, 4 * s, 56 * s, 80 * s), 13 * s, fill=skin, outline=rim, width=3 * s)
    d.rounded_rectangle((30 * s, 50 * s, 104 * s, 126 * s), 26 * s, fill=skin, outline=rim, width=3 * s)
    for x in (56, 72, 88):
        d.line((x * s, 56 * s, x * s, 76 * s), fill=rim, width=3 * s)
    return ui.finish(im)


def arrow():
    """A fat arrow pointing down; its tip is the bottom middle."""
    im = ui.canvas(90, 110)
    d = ImageDraw.Draw(im)
    s = ui.SS
    shape = [(28, 4), (62, 4), (62, 52), (86, 52), (45, 106), (4, 52), (28, 52)]
    d.polygon([(x * s, y * s) for x, y in shape], fill=ui.ORANGE, outline=ui.BROWN)
    d.line([(x * s, y * s) for x, y in shape + [shape[0]]], fill=ui.BROWN, width=4 * s)
    d.rectangle((34 * s, 10 * s, 42 * s, 48 * s), fill=ui.lighter(ui.ORANGE, 0.4))
    return ui.finish(im)


def ring():
    im = ui.canvas(220, 220)
    d = ImageDraw.Draw(im)
    s = ui.SS
    d.ellipse((6 * s, 6 * s, 214 * s, 214 * s), outline=(255, 236, 150, 255), width=14 * s)
    return ui.finish(im)


def white():
    # One pixel: the mask scales it by three screen widths, which then just covers the view.
    return Image.new("RGBA", (1, 1), (255, 255, 255, 255))


# Every tutorial canvas is laid out for the landscape window. The small dialog follows width and height
# alike, so it stays whole at 300 units from the centre on a 20:9 window as on a 4:3 one.
LANDSCAPE = (1920, 1080)


def canvas_root(name, children, reference=LANDSCAPE, match=0):
    return node(name, None, [comp("CanvasScaler", settings={"referenceResolution": list(reference),
                                                            "matchWidthOrHeight": match}),
                             comp("UICanvas")], children)


def dialog(name, who="miranda", large=False):
    # The large form is wider, with a bigger portrait; it slides in from below.
    size, portrait_size, message, font = (((1000, 320), (260, 312), (720, 280), 50) if large
                                          else ((820, 260), (200, 240), (640, 220), 46))
    # The large bubble slides to 555 below its anchor: anchored at three quarters of the height it comes to
    # rest in the lower part of the landscape screen, whole.
    bubble_rect = rect((0.5, 0.75), (0.5, 0.75), size=size) if large else rect(size=size)
    # The pointer starts below the bubble; the level tutorials turn it towards the control they speak of.
    bubble_node = node("background", bubble_rect, [image("tutorial_bubble.png", (44, 44, 44, 44),
                                                              raycast=False)], [
        node("message", rect(pos=(portrait_size[0] * 3 // 10, 0), size=message),
             [text("", font, INK, alignment=3)]),
        node("sanjiao", rect((0.5, 0), (0.5, 0), (0, -26), (80, 60)), [image("tutorial_pointer.png", raycast=False)]),
        node(who, rect((0, 0.5), (0, 0.5), (40, 30), portrait_size), [image("tutorial_%s.png" % who,
                                                                             raycast=False)]),
    ])
    holder = STRETCH if large else rect(size=size)
    return canvas_root(name, [node("safe_area", STRETCH, [], [node("background", holder, [], [bubble_node])])],
                       match=0 if large else 0.5)


def full_button():
    return canvas_root("full_button", [
        node("background", STRETCH, [comp("Image", color=[0, 0, 0, 0], raycastTarget=True), comp("Button")])])


def hand_tips():
    return {"name": "hand_tips", "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}, "components": [],
            "children": [{"name": "hand", "active": True, "layer": 0, "tag": "",
                          "transform": {"position": [0.25, -0.35, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
                          "components": [{"type": "SpriteRenderer", "enabled": True,
                                          "fields": {"sprite": ui.SPRITES + "tutorial_hand.png",
                                                     "sortingOrder": 340}}],
                          "children": []}]}


def arrow_ui():
    return node("arrow_ui", rect(size=(90, 110), pivot=(0.5, 0)), [image("tutorial_arrow.png", raycast=False)])


def lift_canvas():
    # The grey layer catches every tap but those on the lifted copy above it.
    return canvas_root("ui_canvas", [node("background", STRETCH, [comp("Image", color=[0, 0, 0, 0],
                                                                         raycastTarget=True)])])


def hand_tips_ui():
    # The finger tip rests on the middle of what it points at.
    return node("hand_tips_ui", rect(size=(0, 0)), [], [
        node("hand", rect(pos=(40, -50), size=(110, 130)), [image("tutorial_hand.png", raycast=False)])])


def select_background_ui():
    return node("select_background_ui", rect(size=(0, 0)), [], [
        node("ring", rect(size=(220, 220)), [image("tutorial_ring.png", raycast=False)])])


def spotlight():
    return node("ui_tutorial", STRETCH, [comp("Image", color=[0, 0, 0, 0.78], raycastTarget=True),
                                         comp("UITutorial")])


def templates():
    return {
        "Tutorials/miranda_dialog.prefab": dialog("miranda_dialog"),
        "Tutorials/miranda_dialog_2.prefab": dialog("miranda_dialog_2"),
        "Tutorials/miranda_super_dialog.prefab": dialog("miranda_super_dialog", "miranda", True),
        "Tutorials/jack_super_dialog.prefab": dialog("jack_super_dialog", "jack", True),
        "Tutorials/peter_super_dialog.prefab": dialog("peter_super_dialog", "peter", True),
        "Tutorials/full_button.prefab": full_button(),
        "Tutorials/hand_tips.prefab": hand_tips(),
        "ui_tutorial.prefab": spotlight(),
        "Tutorials/arrow_ui.prefab": arrow_ui(),
        "ui_canvas.prefab": lift_canvas(),
        "hand_tips_ui.prefab": hand_tips_ui(),
        "select_background_ui.prefab": select_background_ui(),
    }


def main():
    content = ui.content_folder(__doc__)
    sprites = {"tutorial_bubble.png": bubble(), "tutorial_pointer.png": pointer(),
               "tutorial_hand.png": hand(),
               "tutorial_arrow.png": arrow(), "tutorial_ring.png": ring(),
               # The board mask's hole over one cell: 1.1 units at 100 pixels a unit.
               "tutorial_cell_mask.png": Image.new("RGBA", (110, 110), (255, 255, 255, 255)),
               "white.png": white()}
    sprites.update({"tutorial_%s.png" % who: draw() for who, draw in CAST.items()})
    ui.write_bundle(content / "bundles" / "level", ui.SPRITES, sprites, templates())


if __name__ == "__main__":
    main()
