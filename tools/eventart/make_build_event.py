#!/usr/bin/python3
"""Draws the build event's art and writes its templates into content/bundles/events/.

The event's screen, its three kinds of entries, the reward overlay, the rungs' gift boxes, the unlock popup
shown over the apartment and the tip for more tokens. Run it again after a change; never edit what it
writes. Needs the Debian package python3-pil.

    /usr/bin/python3 tools/eventart/make_build_event.py [--content DIR]
"""
import pathlib
import sys

from PIL import ImageDraw

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "uiart"))
sys.path.insert(0, str(ROOT / "tools" / "eventart"))
from make_ui_art import (CREAM, GREEN, RED, SS, STRETCH, canvas, comp, content_folder, darker, finish,  # noqa: E402
                         lighter, node, rect, text, write_bundle)
from make_event_art import GOLD, INK, UI, button, close_button, image, label, panel, plain, screen  # noqa: E402

BE = "Sprites/BuildEvent/"
TOKEN = UI + "icon_booster_build_activity.png"
SNOW = (120, 180, 230, 255)


def gift(color):
    """A rung's gift: a box with a ribbon."""
    im = canvas(120, 120)
    d = ImageDraw.Draw(im)
    s = 120 * SS
    d.rounded_rectangle((s * 0.12, s * 0.38, s * 0.88, s * 0.94), 10 * SS, fill=darker(color))
    d.rounded_rectangle((s * 0.16, s * 0.42, s * 0.84, s * 0.9), 8 * SS, fill=color)
    d.rectangle((s * 0.06, s * 0.28, s * 0.94, s * 0.44), fill=lighter(color, 0.2))
    d.rectangle((s * 0.44, s * 0.28, s * 0.56, s * 0.94), fill=GOLD)
    d.ellipse((s * 0.28, s * 0.08, s * 0.5, s * 0.32), outline=GOLD, width=5 * SS)
    d.ellipse((s * 0.5, s * 0.08, s * 0.72, s * 0.32), outline=GOLD, width=5 * SS)
    return finish(im)


def bar(fill, w=1100, h=56):
    im = canvas(w, h)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), h * SS // 2, fill=darker(fill, 0.2))
    d.rounded_rectangle((3 * SS, 3 * SS, w * SS - 1 - 3 * SS, h * SS - 1 - 3 * SS), h * SS // 2 - 3 * SS, fill=fill)
    return finish(im)


def card(fill):
    w, h = 260, 300
    im = canvas(w, h)
    d = ImageDraw.Draw(im)
    s = SS
    d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), 20 * s, fill=darker(fill, 0.25))
    d.rounded_rectangle((4 * s, 4 * s, w * s - 1 - 4 * s, h * s - 1 - 4 * s), 16 * s, fill=fill)
    return finish(im)


def sprites():
    return {
        "gift_1.png": gift(GREEN),
        "gift_2.png": gift(SNOW),
        "gift_3.png": gift(RED),
        "bar_back.png": bar((110, 80, 60, 255)),
        "bar_fill.png": bar((240, 200, 70, 255)),
        "card_gray.png": card(CREAM),
        "card_waiting.png": card((200, 200, 205, 255)),
        "card_light.png": card(lighter(GOLD, 0.4)),
    }


def rung_icon(i, x):
    """A rung's gift on the screen's bar; its right edge marks the rung, so the last stays on screen."""
    return node(f"build_reward_icon_{i}", rect((0, 0.5), (0, 0.5), (x, 40), (90, 90), (1, 0.5)),
                [image(BE + f"gift_{i}.png"), comp("Button")])


def entry(name, sprite, tappable):
    comps = [image(BE + sprite, (20, 20, 20, 20))]
    if tappable:
        comps.append(comp("Button"))
    return node(name, rect(size=(260, 300)), comps, [
        node("reward_title", rect(pos=(0, 110), size=(240, 60)),
             [comp("RichText", text="", fontSize=30, alignment=4, color=list(INK), raycastTarget=False)]),
        node("reward_icon", rect(pos=(0, 10), size=(130, 130)), [comp("Image", raycastTarget=False)]),
        node("token", rect(pos=(-40, -105), size=(56, 56)), [image(TOKEN, raycast=False)]),
        node("booster_number", rect(pos=(30, -105), size=(110, 56)), [text("", 38, INK)]),
    ])


def build_activity_scene():
    scroll = node("Scroll View", rect(pos=(0, -180), size=(1400, 560)),
                  [comp("ScrollRect", vertical=True, horizontal=False)], [
        node("Viewport", STRETCH, [comp("RectMask2D")], [
            node("Content", rect((0, 1), (1, 1), (0, 0), (0, 640), (0.5, 1)),
                 [comp("GridLayoutGroup", cellSize=[260, 300], spacing=[24, 24], childAlignment=1)])])])
    # The fill is 1050 wide at full progress and the rungs sit at 1090 x their progress, from its left end.
    progress = node("progress", rect(pos=(-545, 180), size=(0, 56), pivot=(0, 0.5)),
                    [image(BE + "bar_fill.png", raycast=False)],
                    [rung_icon(i, 0) for i in (1, 2, 3)])
    return screen("BuildActivityScene", "BuildActivityScene", [
        panel((1500, 1000), "title_build_activity", [close_button((700, 450))]),
        node("remain_time", rect(pos=(0, 390), size=(420, 70)), [text("", 40, INK), comp("UIRemainLabel")]),
        node("description", rect(pos=(0, 290), size=(1300, 110)),
             [comp("RichText", text="", fontSize=36, alignment=4, color=list(INK), raycastTarget=False)]),
        node("progress_back", rect(pos=(-20, 180), size=(1060, 56)), [image(BE + "bar_back.png", raycast=False)]),
        progress,
        scroll,
    ])


def reward_overlay():
    """The bar and its rungs sit at the overlay's root, where the exchange looks them up."""
    return node("build_activity_reward", STRETCH, [plain((0, 0, 0, 0.55), True)], [
        node("panel", rect(pos=(0, 100), size=(1000, 360)), [image(UI + "popup_panel.png", (30, 30, 30, 30))], [
            label("title", "", (0, 120), (900, 80), 54, key="title_build_activity")]),
        node("progress_back", rect(pos=(0, 80), size=(900, 56)), [image(BE + "bar_back.png", raycast=False)]),
        node("progress", rect(pos=(0, 80), size=(900, 56)),
             [comp("Image", sprite=BE + "bar_fill.png", type=3, fillMethod=0, fillAmount=0, raycastTarget=False)]),
        *[node(f"build_reward_icon_{i}", rect(pos=(-450 + 900 * f, 140), size=(110, 110)),
               [image(BE + f"gift_{i}.png", raycast=False)]) for i, f in ((1, 0.18), (2, 0.53), (3, 0.95))],
    ])


def gift_box(i):
    return node(f"reward_gift_box_{i}", rect(size=(300, 300)), [image(BE + f"gift_{i}.png", raycast=False)])


def unlock_popup():
    items = node("Items", rect(pos=(0, 40), size=(520, 200)), [], [
        node("icon_background", rect(pos=(-120, 0), size=(180, 180)), [plain((1, 1, 1, 0.6))], [
            node("icon", rect(size=(150, 150)), [comp("Image", raycastTarget=False)])]),
        node("token", rect(pos=(60, 0), size=(70, 70)), [image(TOKEN, raycast=False)]),
        node("booster_number", rect(pos=(170, 0), size=(150, 70)), [text("", 46, INK)]),
    ])
    background = node("background", rect((0.5, 0), (0.5, 0), (0, 260), (640, 440)),
                      [image(UI + "popup_panel.png", (30, 30, 30, 30))], [
        label("title", "Build", (0, 170), (560, 70), 48, key="btn_build"),
        items,
        button("Cancel", (-150, -150), (260, 110), "btn_cancel", sprite="btn_cancel.png", caption="Cancel"),
        button("Save", (150, -150), (260, 110), "btn_build", caption="Build"),
    ])
    return node("context_menu_unlock_ui", STRETCH, [plain((0, 0, 0, 0.01), True), comp("Button"),
                                                    comp("ContextMenuUnlock")], [background])


def earn_tips_scene():
    bg = panel((880, 900), "title_earn_build_activity", [
        node("token", rect(pos=(0, 170), size=(160, 160)), [image(TOKEN, raycast=False)]),
        label("desc", "", (0, -20), (760, 200), 46, INK, key="message_earn_build_activity", shadow=False),
        button("play_button", (0, -300), (380, 140), "btn_play", caption="Play"),
        close_button((430, 440)),
    ])
    return screen("EarnActivityTipsScene", "PlayLevelTipsScene", [bg])


def templates():
    out = {
        "Scenes/BuildActivityScene.prefab": build_activity_scene(),
        "Scenes/EarnActivityTipsScene.prefab": earn_tips_scene(),
        "build_activity_gray.prefab": entry("build_activity_gray", "card_gray.png", True),
        "build_activity_waiting.prefab": entry("build_activity_waiting", "card_waiting.png", True),
        "build_activity_light.prefab": entry("build_activity_light", "card_light.png", False),
        "build_activity_reward.prefab": reward_overlay(),
        "context_menu_unlock_ui.prefab": unlock_popup(),
    }
    for i in (1, 2, 3):
        out[f"reward_gift_box_{i}.prefab"] = gift_box(i)
    return out


def main():
    content = content_folder(__doc__)
    write_bundle(content / "bundles" / "events", BE, sprites(), templates())


if __name__ == "__main__":
    main()
