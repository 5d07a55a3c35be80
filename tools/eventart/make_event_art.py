#!/usr/bin/python3
"""Draws the art of the adverts and timed events and writes their screen templates into content/bundles/events/.

Sprites go to content/bundles/events/Sprites/Events/, templates to content/bundles/events/. The popups
follow the shared interface art (the common bundle's panel, ribbon and buttons). Run it again after a
change; never edit what it writes. Needs the Debian package python3-pil.

    /usr/bin/python3 tools/eventart/make_event_art.py [--content DIR]
"""
import pathlib
import sys

from PIL import ImageDraw, ImageFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "uiart"))
# The shared art's drawing and template helpers.
from make_ui_art import (BLUE, BROWN, CREAM, FONT, GREEN, LANDSCAPE, ORANGE, RED, SS, STRETCH, WHITE, canvas,  # noqa: E402
                         comp, content_folder, darker, finish, lighter, node, outline, plain, rect, text,
                         write_bundle)
from make_ui_art import image as ui_image  # noqa: E402

UI = "Sprites/UI/"
EV = "Sprites/Events/"

GOLD = (240, 190, 60, 255)
PURPLE = (150, 90, 200, 255)
INK = (0.35, 0.2, 0.1, 1)


def glyph(d, box, text, color, size):
    font = ImageFont.truetype(FONT, size)
    b = d.textbbox((0, 0), text, font=font)
    x = box[0] + (box[2] - box[0] - (b[2] - b[0])) / 2 - b[0]
    y = box[1] + (box[3] - box[1] - (b[3] - b[1])) / 2 - b[1]
    d.text((x, y), text, font=font, fill=color)


def slot_panel(fill):
    """A day's card: rounded, rim, lighter top."""
    w, h = 120, 150
    im = canvas(w, h)
    d = ImageDraw.Draw(im)
    s = SS
    d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), 22 * s, fill=darker(fill))
    d.rounded_rectangle((4 * s, 4 * s, w * s - 1 - 4 * s, h * s - 1 - 4 * s), 18 * s, fill=fill)
    d.rounded_rectangle((8 * s, 8 * s, w * s - 1 - 8 * s, h * s // 2), 14 * s, fill=lighter(fill, 0.2))
    return finish(im)


def tick():
    im = canvas(96, 96)
    d = ImageDraw.Draw(im)
    s = 96 * SS
    d.ellipse((0, 0, s - 1, s - 1), fill=darker(GREEN))
    d.ellipse((s * 0.07, s * 0.07, s * 0.93, s * 0.93), fill=GREEN)
    d.line((s * 0.26, s * 0.52, s * 0.43, s * 0.7, s * 0.76, s * 0.32), fill=WHITE, width=int(s * 0.11))
    return finish(im)


def flame(level):
    """The win streak's rung: a flame that grows with the rung, its number on it."""
    im = canvas(128, 128)
    d = ImageDraw.Draw(im)
    s = 128 * SS
    colors = [ORANGE, RED, PURPLE]
    c = colors[(level - 1) % 3]
    grow = 0.08 * (level - 1)
    top = s * (0.12 - grow / 2)
    d.ellipse((s * 0.16, s * 0.36, s * 0.84, s * 0.96), fill=darker(c))
    d.polygon([(s * 0.2, s * 0.62), (s * 0.5, top), (s * 0.8, s * 0.62)], fill=darker(c))
    d.ellipse((s * 0.22, s * 0.42, s * 0.78, s * 0.92), fill=c)
    d.polygon([(s * 0.26, s * 0.62), (s * 0.5, top + s * 0.08), (s * 0.74, s * 0.62)], fill=c)
    d.ellipse((s * 0.34, s * 0.6, s * 0.66, s * 0.9), fill=lighter(GOLD, 0.2))
    glyph(d, (0, s * 0.56, s, s * 0.94), str(level), BROWN, int(s * 0.26))
    return finish(im)


def chest():
    im = canvas(160, 140)
    d = ImageDraw.Draw(im)
    w, h = 160 * SS, 140 * SS
    d.rounded_rectangle((w * 0.06, h * 0.3, w * 0.94, h * 0.96), 14 * SS, fill=darker(BROWN, 0.1))
    d.rounded_rectangle((w * 0.1, h * 0.36, w * 0.9, h * 0.9), 10 * SS, fill=(176, 110, 60, 255))
    d.pieslice((w * 0.06, h * 0.02, w * 0.94, h * 0.6), 180, 360, fill=darker(BROWN, 0.1))
    d.pieslice((w * 0.1, h * 0.08, w * 0.9, h * 0.54), 180, 360, fill=(196, 126, 70, 255))
    d.rectangle((w * 0.44, h * 0.2, w * 0.56, h * 0.96), fill=GOLD)
    d.rectangle((w * 0.06, h * 0.3, w * 0.94, h * 0.38), fill=GOLD)
    d.ellipse((w * 0.42, h * 0.4, w * 0.58, h * 0.58), fill=lighter(GOLD, 0.3))
    return finish(im)


def stage(n):
    """The collect event's progress picture: a basket that fills with cherries."""
    im = canvas(220, 180)
    d = ImageDraw.Draw(im)
    w, h = 220 * SS, 180 * SS
    for i in range(n * 3):
        x = w * (0.22 + 0.56 * ((i * 37) % 10) / 10)
        y = h * (0.52 - 0.07 * (i // 3))
        r = w * 0.07
        d.line((x, y - r, x + r * 0.6, y - r * 2.2), fill=(70, 130, 50, 255), width=3 * SS)
        d.ellipse((x - r, y - r, x + r, y + r), fill=RED)
        d.ellipse((x - r * 0.5, y - r * 0.6, x - r * 0.05, y - r * 0.15), fill=lighter(RED, 0.5))
    d.polygon([(w * 0.1, h * 0.5), (w * 0.9, h * 0.5), (w * 0.78, h * 0.96), (w * 0.22, h * 0.96)],
              fill=(196, 140, 80, 255))
    for k in range(4):
        y = h * (0.58 + 0.09 * k)
        d.line((w * 0.14 + k * w * 0.02, y, w * 0.86 - k * w * 0.02, y), fill=darker(BROWN, 0.0), width=2 * SS)
    return finish(im)


def advert_art():
    """The simulated advert's picture: a sunny field with a big play mark."""
    im = canvas(540, 540)
    d = ImageDraw.Draw(im)
    s = 540 * SS
    d.rectangle((0, 0, s, s * 0.62), fill=(120, 190, 240, 255))
    d.rectangle((0, s * 0.62, s, s), fill=(110, 180, 80, 255))
    d.ellipse((s * 0.66, s * 0.08, s * 0.9, s * 0.32), fill=GOLD)
    d.ellipse((s * 0.3, s * 0.3, s * 0.7, s * 0.7), fill=(255, 255, 255, 230))
    d.polygon([(s * 0.44, s * 0.38), (s * 0.44, s * 0.62), (s * 0.63, s * 0.5)], fill=ORANGE)
    return finish(im)


def sprites():
    out = {
        "day_slot.png": slot_panel(CREAM),
        "day_slot_today.png": slot_panel(lighter(GOLD, 0.3)),
        "day_getted.png": tick(),
        "icon_collect_reward.png": chest(),
        "advert_art.png": advert_art(),
        "strip_button.png": slot_panel(lighter(BLUE, 0.2)),
    }
    for level in (1, 2, 3):
        out[f"icon_streak_{level}.png"] = flame(level)
    for n in (1, 2, 3, 4):
        out[f"collect_stage_{n}.png"] = stage(n)
    return out


# ----------------------------------------------------------------------------------------------
# Templates


def image(sprite, sliced=None, color=None, raycast=True):
    # Sprites here are named with their folder.
    return ui_image(sprite, sliced, color, raycast, folder="")


def label(name, value, pos, size, font, color=(1, 1, 1, 1), key=None, shadow=True):
    comps = [text(value, font, color)]
    if shadow:
        comps.append(outline())
    if key:
        comps.append(comp("LocalizationLabel", key=key))
    return node(name, rect(pos=pos, size=size), comps)


def button(name, pos, size, caption_key=None, sprite="btn_ok.png", caption="", caption_name="Text"):
    return node(name, rect(pos=pos, size=size), [image(UI + sprite, (24, 20, 24, 20)), comp("Button")], [
        label(caption_name, caption, (0, 4), (size[0] - 20, size[1] - 20), 52, key=caption_key)])


def close_button(pos, closes=True):
    """The close control; the version popup wires its own, which runs the prompt's action."""
    comps = [image(UI + "btn_close.png"), comp("Button")]
    if closes:
        comps += [comp("UICloseScene"), comp("EscapeButtonControler")]
    return node("close_button", rect(pos=pos, size=(96, 96)), comps)


def panel(size, title_key, children, title=""):
    return node("bg", rect(size=size), [image(UI + "popup_panel.png", (30, 30, 30, 30))], [
        node("title_bg", rect(pos=(0, size[1] / 2 - 30), size=(640, 120)),
             [image(UI + "popup_ribbon.png", (40, 24, 40, 24))],
             [label("title", title, (0, 0), (620, 110), 60, key=title_key)]),
        *children])


def screen(name, scene_class, popup_children, popup="CommonPopup"):
    return node(name, None, [comp(scene_class)], [
        node("Canvas", None, [comp("CanvasScaler", settings=LANDSCAPE), comp("UICanvas")],
             [node(popup, STRETCH, [], popup_children)])])


def day_slot(d, pos, size, big=False):
    """A day's card; its item widget shows the offered day's count in "number"."""
    icon = (120, 120) if big else (110, 110)
    return node(str(d), rect(pos=pos, size=size), [image(EV + ("day_slot_today.png" if big else "day_slot.png"),
                                                         (24, 24, 24, 24)), comp("Button"),
                                                   comp("BoosterNumberUI")], [
        label("day", "", (0, size[1] / 2 - 30), (size[0], 50), 34, INK, shadow=False),
        node("icon", rect(pos=(0, -16 if big else 0), size=icon), [comp("Image", raycastTarget=False)]),
        # Today's mark; a count handed to the item widget replaces the word.
        node("number", rect(pos=(0, -size[1] / 2 + 26), size=(size[0], 44)),
             [text("Today", 34, (0.85, 0.35, 0.1, 1)), comp("LocalizationLabel", key="ui_today"),
              comp("XLongNumberUI")], active=False),
        node("getted", rect(pos=(size[0] / 2 - 30, size[1] / 2 - 30), size=(64, 64)),
             [image(EV + "day_getted.png", raycast=False)], active=False),
    ])


def daily_bonus_scene():
    slots = []
    for i in range(6):
        col, row = i % 3, i // 3
        slots.append(day_slot(i + 1, (-625 + i * 250, 160), (220, 270)))
    bonus = node("bonus", rect(pos=(0, 40), size=(1500, 700)), [], [
        node("day 1-6", rect(size=(1500, 700)), [], slots),
        node("day 7", rect(pos=(0, -180), size=(720, 230)), [], [day_slot(7, (0, 0), (720, 230), big=True)]),
    ])
    bg = panel((1560, 960), "title_daily_bonus", [
        bonus,
        button("buy_btn", (0, -380), (420, 130), "btn_collect", caption="Collect"),
    ])
    return screen("DailyBonusScene", "DailyBonusScene", [bg])


def version_reward_scene():
    content = node("Content", rect((0, 1), (1, 1), (0, 0), (0, 440), (0.5, 1)), [], [
        node("message", rect((0, 0), (1, 1), (0, 0), (-20, 0)), [text("", 38, INK, alignment=0)])])
    bg = panel((860, 1000), None, [
        node("bg2", rect(pos=(0, 90), size=(760, 460)), [plain((1, 1, 1, 0.6))], [
            node("Scroll View", STRETCH, [comp("ScrollRect", vertical=True, horizontal=False)], [
                node("Viewport", STRETCH, [comp("RectMask2D")], [content])])]),
        node("reward_bg", rect(pos=(0, -300), size=(760, 260)), [], [
            node("reward_icon", rect(pos=(-250, 40), size=(110, 110)),
                 [image(UI + "icon_booster_life_free.png", raycast=False)]),
            label("reward_label", "", (-60, 40), (260, 80), 46, INK, shadow=False),
            button("reward_button", (0, -70), (420, 130), caption_name="label"),
        ]),
        close_button((390, 460), closes=False),
    ])
    return screen("VersionRewardScene", "VersionRewardScene", [bg], popup="background")


def common_popup(name, scene_class, children, size=(880, 1100), title_key=None):
    return screen(name, scene_class, [panel(size, title_key, [*children, close_button((size[0] / 2 - 10,
                                                                                      size[1] / 2 - 10))])])


def pass_level_reward_scene():
    items = node("items", rect(pos=(0, 120), size=(700, 240)),
                 [comp("HorizontalLayoutGroup", spacing=20, childAlignment=4, childForceExpandWidth=False,
                       childForceExpandHeight=False)], [
        node(f"item{i}", rect(size=(180, 220)), [comp("BoosterNumberUI")], [
            node("icon", rect(pos=(0, 20), size=(130, 130)), [comp("Image", raycastTarget=False)]),
            node("number", rect(pos=(0, -80), size=(180, 50)), [text("", 40, INK), comp("XLongNumberUI")])])
        for i in range(3)])
    return common_popup("PassLevelRewardScene", "PassLevelRewardScene", [
        items,
        label("tips", "", (0, -120), (760, 160), 40, INK, shadow=False),
        node("bg_time", rect(pos=(0, 330), size=(360, 70)), [plain((0, 0, 0, 0.3))], [
            node("time", STRETCH, [text("", 40), comp("UIRemainLabel")])]),
        button("buy_btn", (0, -390), (420, 130)),
    ], size=(880, 1000), title_key="title_pass_level_reward")


def activity_collect_scene():
    icons = node("icons", rect(pos=(0, 200), size=(300, 240)), [], [
        node(f"stage{n}", rect(size=(300, 240)), [image(EV + f"collect_stage_{n}.png", raycast=False)],
             active=(n == 1)) for n in (1, 2, 3, 4)])
    return common_popup("ActivityCollectScene", "ActivityCollectScene", [
        icons,
        node("fill_bg", rect(pos=(0, 20), size=(612, 68)), [plain((0.55, 0.4, 0.28, 1))]),
        # A horizontal fill from the left (type 2: filled).
        node("fillAmount", rect(pos=(0, 20), size=(600, 56)),
             [comp("Image", color=[0.36, 0.72, 0.3, 1], type=2, fillMethod=0, fillAmount=0, raycastTarget=False)], [
            label("label", "", (0, 0), (600, 56), 38)]),
        node("tips", rect(pos=(0, -110), size=(760, 160)), [comp("RichText", text="", fontSize=40,
                                                                   color=list(INK))]),
        node("reward", rect(pos=(0, -270), size=(180, 160)), [], [
            node("icon", rect(size=(180, 160)), [comp("Image", raycastTarget=False)])]),
        node("bg_time", rect(pos=(0, 380), size=(360, 70)), [plain((0, 0, 0, 0.3))], [
            node("time", STRETCH, [text("", 40), comp("UIRemainLabel")])]),
        button("buy_btn", (0, -410), (420, 130)),
    ], size=(880, 1000), title_key="title_activity_collect")


def continue_win_item(name, highlight):
    color = (1, 0.85, 0.45, 1) if highlight else (1, 1, 1, 0.7)
    return node(name, rect(size=(190, 220)), [plain(color)], [
        node("icon", rect(pos=(0, 10), size=(140, 140)), [comp("Image", raycastTarget=False)]),
        node("mark", rect(pos=(0, -90), size=(150, 16)), [plain((0.9, 0.3, 0.2, 1) if highlight else
                                                                (0.6, 0.6, 0.6, 1))]),
    ])


def continue_win_scene():
    rewards = node("rewards", rect(size=(640, 240)),
                   [comp("HorizontalLayoutGroup", spacing=24, childAlignment=4, childForceExpandWidth=False,
                         childForceExpandHeight=False)])
    return common_popup("ContinueWinScene", "ContinueWinScene", [
        label("win_count", "", (0, 260), (760, 90), 52, INK, shadow=False),
        node("time", rect(pos=(0, 380), size=(360, 70)), [text("", 40, INK), comp("UIRemainLabel")]),
        node("bg3", rect(pos=(0, 0), size=(700, 260)), [plain((0, 0, 0, 0.15))], [
            node("Viewport", STRETCH, [comp("RectMask2D")], [rewards])]),
        label("message", "", (0, -230), (760, 160), 38, INK, key="message_continue_win", shadow=False),
    ], size=(880, 1000), title_key="title_continue_win")


def strip_group(name, y, with_reward, reward_label):
    children = [
        node("button", rect(pos=(0, 0), size=(200, 200)), [image(EV + "strip_button.png", (24, 24, 24, 24)),
                                                             comp("Button")], [
            node("icon", rect(pos=(0, 20), size=(130, 130)), [comp("Image", raycastTarget=False)]),
            node("tiao", rect(pos=(0, -80), size=(200, 50)), [plain((0, 0, 0, 0.5))], [
                node("remainLabel", STRETCH, [text("", 32), comp("UIRemainLabel")])])]),
    ]
    if with_reward:
        reward_children = [node("icon", rect(size=(80, 80)), [comp("Image", raycastTarget=False)])]
        if reward_label:
            reward_children = [label("label", "", (0, 0), (110, 50), 30)]
        children.append(node("reward", rect(pos=(70, 70), size=(110, 80)),
                             [plain((0.86, 0.25, 0.22, 1))] if reward_label else [], reward_children))
    return node(name, rect(pos=(0, y), size=(200, 200)), [], children)


def activity_behave_ui():
    strip = node("activity_behave_ui", rect(size=(220, 700)), [comp("ActivityBehaveUI")], [
        strip_group("ContinueWin", 240, True, False),
        strip_group("PassLevelReward", 0, False, False),
        strip_group("ActivityCollect", -240, True, True),
    ])
    # The groups' button pictures.
    strip["children"][0]["children"][0]["children"][0]["components"] = [image(EV + "icon_streak_1.png", raycast=False)]
    strip["children"][1]["children"][0]["children"][0]["components"] = [image(UI + "icon_booster_coins.png",
                                                                               raycast=False)]
    strip["children"][2]["children"][0]["children"][0]["components"] = [image(EV + "collect_stage_3.png",
                                                                              raycast=False)]
    return strip


def simulated_advert():
    return node("simulated_advert_ui", None, [
        comp("Canvas", sortingOrder=32000),
        comp("CanvasScaler", settings=LANDSCAPE),
        comp("GraphicRaycaster")], [
        node("background", STRETCH, [plain((0.05, 0.05, 0.08, 1), True)], [
            node("art", rect(pos=(0, 40), size=(700, 700)), [image(EV + "advert_art.png", raycast=False)]),
            label("title", "Advert", (0, 460), (900, 120), 72, key="ui_advert_title"),
            label("countdown", "", (0, -400), (900, 100), 56),
            node("close_button", rect((1, 1), (1, 1), (-90, -90), (120, 120)),
                 [image(UI + "btn_close.png"), comp("Button")]),
        ])])


def offline_indicator():
    return node("connect_server_ui", rect(size=(300, 70)), [plain((0.7, 0.15, 0.15, 0.85)),
                                                            comp("ConnectServerUI")], [
        label("label", "Offline", (0, 0), (290, 60), 36, key="ui_offline")])


def templates():
    return {
        "Scenes/DailyBonusScene.prefab": daily_bonus_scene(),
        "Scenes/VersionRewardScene.prefab": version_reward_scene(),
        "Scenes/PassLevelRewardScene.prefab": pass_level_reward_scene(),
        "Scenes/ActivityCollectScene.prefab": activity_collect_scene(),
        "Scenes/ContinueWinScene.prefab": continue_win_scene(),
        "ui_continueWin_item_special.prefab": continue_win_item("ui_continueWin_item_special", True),
        "ui_continueWin_item_normal.prefab": continue_win_item("ui_continueWin_item_normal", False),
        "activity_behave_ui.prefab": activity_behave_ui(),
        "simulated_advert_ui.prefab": simulated_advert(),
        "connect_server_ui.prefab": offline_indicator(),
    }


def main():
    content = content_folder(__doc__)
    write_bundle(content / "bundles" / "events", EV, sprites(), templates())


if __name__ == "__main__":
    main()
