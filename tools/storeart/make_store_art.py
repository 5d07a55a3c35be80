#!/usr/bin/python3
"""Draws the store, piggy-bank and sale art and writes their screens and cards into content/bundles/economy/.

Sprites go to content/bundles/economy/Sprites/Store/, templates beside the other economy templates.
Plain shapes in the game's warm palette. Run it again after a change; never edit what it writes.
Needs the Debian package python3-pil.

    /usr/bin/python3 tools/storeart/make_store_art.py [--content DIR]
"""
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "uiart"))
import make_ui_art as ui  # noqa: E402  (the shared palette, drawing and template helpers)

ROOT = pathlib.Path(__file__).resolve().parents[2]
SS = ui.SS
FONT = ui.FONT
SPRITES = "Sprites/Store/"
UI = ui.SPRITES

BROWN, GREEN, RED, BLUE, WHITE = ui.BROWN, ui.GREEN, ui.RED, ui.BLUE, ui.WHITE
PAPER = (255, 249, 236, 255)
GOLD = (242, 184, 52, 255)
PINK = (238, 128, 150, 255)
PURPLE = (150, 96, 200, 255)
canvas, done, rounded, comp, outline = ui.canvas, ui.finish, ui.rounded, ui.comp, ui.outline


def darker(c, f=0.72):
    return ui.darker(c, 1 - f)


def coins_pile(n, size=160):
    im = canvas(size, size)
    d = ImageDraw.Draw(im)
    s = size * SS
    for i in range(n):
        x = s * (0.2 + 0.6 * ((i * 37) % 10) / 10)
        y = s * (0.75 - 0.1 * (i // 3))
        r = s * 0.16
        d.ellipse([x - r, y - r * 0.6, x + r, y + r * 0.6], fill=darker(GREEN), outline=darker(GREEN, 0.5), width=SS * 2)
        d.ellipse([x - r * 0.8, y - r * 0.45, x + r * 0.8, y + r * 0.35], fill=GREEN)
    return done(im)


def gift(color, ribbon, size=200):
    im = canvas(size, size)
    d = ImageDraw.Draw(im)
    s = size * SS
    d.rounded_rectangle([s * 0.12, s * 0.38, s * 0.88, s * 0.9], s * 0.06, fill=color, outline=darker(color), width=SS * 3)
    d.rounded_rectangle([s * 0.06, s * 0.26, s * 0.94, s * 0.42], s * 0.05, fill=darker(color, 0.9),
                        outline=darker(color), width=SS * 3)
    d.rectangle([s * 0.44, s * 0.26, s * 0.56, s * 0.9], fill=ribbon)
    d.ellipse([s * 0.26, s * 0.08, s * 0.5, s * 0.3], outline=ribbon, width=SS * 8)
    d.ellipse([s * 0.5, s * 0.08, s * 0.74, s * 0.3], outline=ribbon, width=SS * 8)
    return done(im)


def piggy(fill_level, size=220, glow=False):
    """The piggy bank: a round pink body whose coin slot shows how full it is."""
    im = canvas(size, size)
    d = ImageDraw.Draw(im)
    s = size * SS
    if glow:
        for k in range(6, 0, -1):
            a = int(30 + 20 * (6 - k))
            d.ellipse([s * 0.5 - s * 0.08 * k, s * 0.52 - s * 0.08 * k, s * 0.5 + s * 0.08 * k,
                       s * 0.52 + s * 0.08 * k], fill=(255, 230, 120, a // 3))
    d.ellipse([s * 0.12, s * 0.25, s * 0.88, s * 0.85], fill=PINK, outline=darker(PINK), width=SS * 4)
    d.ellipse([s * 0.76, s * 0.45, s * 0.96, s * 0.65], fill=darker(PINK, 0.9), outline=darker(PINK), width=SS * 3)
    d.polygon([(s * 0.25, s * 0.32), (s * 0.3, s * 0.12), (s * 0.42, s * 0.28)], fill=darker(PINK, 0.9))
    for x in (0.28, 0.62):
        d.rectangle([s * x, s * 0.78, s * (x + 0.1), s * 0.94], fill=darker(PINK, 0.85))
    d.ellipse([s * 0.58, s * 0.4, s * 0.64, s * 0.46], fill=BROWN)
    d.rounded_rectangle([s * 0.36, s * 0.27, s * 0.6, s * 0.33], s * 0.02, fill=BROWN)
    for i in range(fill_level):
        d.ellipse([s * (0.3 + 0.09 * i), s * (0.12 - 0.02 * i), s * (0.42 + 0.09 * i), s * (0.24 - 0.02 * i)],
                  fill=GOLD, outline=darker(GOLD), width=SS * 2)
    return done(im)


def tag(text, color, w=200, h=80):
    im = canvas(w, h)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], h * SS // 2, fill=color, outline=darker(color), width=SS * 3)
    font = ImageFont.truetype(FONT, int(h * SS * 0.5))
    d.text((w * SS / 2, h * SS / 2), text, font=font, fill=WHITE, anchor="mm")
    return done(im)


def shine(w=60, h=160):
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for x in range(w):
        a = int(150 * (1 - abs(x - w / 2) / (w / 2)))
        for y in range(h):
            im.putpixel((x, y), (255, 255, 255, a))
    return im.rotate(-20, expand=True, resample=Image.BICUBIC)


def sprites():
    out = {
        "store_card_big.png": rounded(96, 96, 28, PAPER, (214, 168, 110, 255), 5),
        "store_card_small.png": rounded(96, 96, 24, PAPER, (214, 168, 110, 255), 4),
        "store_more.png": rounded(96, 96, 24, (236, 222, 196, 255), (214, 168, 110, 255), 4),
        "btn_buy.png": rounded(96, 64, 24, GREEN, darker(GREEN), 4),
        "sale_page.png": rounded(96, 96, 28, (255, 236, 214, 255), RED, 6),
        "shine.png": shine(),
        "icon_pack_small.png": gift(BLUE, GOLD),
        "icon_pack_medium.png": gift(PURPLE, GOLD),
        "icon_pack_large.png": gift(RED, GOLD),
        "icon_cash_1.png": coins_pile(3),
        "icon_cash_2.png": coins_pile(6),
        "icon_cash_3.png": coins_pile(9),
        "tag_sale.png": tag("SALE", RED),
        "btn_help.png": tag("?", BLUE, 80, 80),
        "safe_icon_empty.png": piggy(0, 300),
        "safe_icon_collect.png": piggy(2, 300),
        "safe_icon_full.png": piggy(4, 300, True),
        "safe_button_empty.png": piggy(0, 120),
        "safe_button_collect.png": piggy(2, 120),
        "safe_button_full.png": piggy(4, 120, True),
        "safe_bar.png": rounded(64, 32, 14, (120, 96, 80, 255), BROWN, 3),
        "safe_bar_on.png": rounded(64, 32, 14, GOLD, darker(GOLD), 3),
    }
    return out


# ----------------------------------------------------------------------------------------------
# Templates


STRETCH = "stretch"


def rect(pos=(0, 0), size=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def node(name, r, components=(), children=(), active=True):
    if r == STRETCH:
        r = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
             "sizeDelta": [0, 0]}
    n = {"name": name, "active": active, "layer": 0, "tag": "",
         "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
         "components": list(components), "children": list(children)}
    if r is not None:
        n["rect"] = r
    return n


def image(sprite, sliced=None, color=None, raycast=False, folder=SPRITES):
    return ui.image(sprite, sliced, color, raycast, folder)


plain = ui.plain


def text(value, size, color=(0.36, 0.22, 0.12, 1), alignment=4):
    return comp("Text", text=value, fontSize=size, alignment=alignment, color=list(color), raycastTarget=False)


def label(name, r, size, key=None, value="", color=(0.36, 0.22, 0.12, 1), white=False):
    comps = [text(value, size, (1, 1, 1, 1) if white else color)]
    if white:
        comps.append(outline())
    if key:
        comps.append(comp("LocalizationLabel", key=key))
    return node(name, r, comps)


def screen(name, children):
    """A popup object: its screen component, canvas, scaler and screen canvas on the root; "Canvas" the part
    that effects move. The screen component comes with the template so that a close button's back-key binding
    finds it when the template is made."""
    return node(name, None, [comp(name), comp("Canvas"), comp("CanvasScaler", settings=ui.LANDSCAPE),
                             comp("GraphicRaycaster"), comp("SceneCanvas")],
                [node("Canvas", STRETCH, [], children)])


def close_button(pos):
    return node("Close", rect(pos, (110, 110)), [image("btn_close.png", folder=UI, raycast=True), comp("Button"),
                                                 comp("EscapeButtonControler")])


def slot(booster, pos, number=0, minute=0, size=110):
    """One booster of an offer: shown only for grants of its own booster."""
    return node("slot_" + booster, rect(pos, (size, size)),
                [comp("BangdingBoosterNumberUI", booster=booster, number=number, minute=minute)], [
                    node("icon", rect((0, 12), (size * 0.8, size * 0.8)), [comp("Image", raycastTarget=False)]),
                    node("number", rect((0, -size * 0.45), (size * 1.6, 44)), [text("", 36), outline(),
                                                                                comp("XLongNumberUI")])])


def buy_button(pos, size=(250, 110)):
    return node("buy_btn", rect(pos, size), [image("btn_buy.png", (24, 20, 24, 20), raycast=True), comp("Button"),
                                             comp("ShineEffect", duration=0.8)], [
        node("shine", rect((-200, 0), (60, 160)), [image("shine.png")], active=False),
        label("Text", STRETCH, 46, value="...", white=True)])


def big_card(name, boosters, icon_pos=(-300, 0)):
    step = 100 if len(boosters) > 3 else 120
    slots = [slot(b, (-120 + step * i, -10), minute=m, size=90) for i, (b, m) in enumerate(boosters)]
    return node(name, rect(size=(920, 300)), [image("store_card_big.png", (30, 30, 30, 30)), comp("PurchasingStoreUI")], [
        label("title", rect((60, 105), (560, 70)), 46),
        node("cash_eara", rect(icon_pos, (240, 240)), [], [node("icon", rect(size=(200, 200)), [comp("Image")])]),
        *slots,
        buy_button((330, -10), (200, 100)),
    ])


def small_card():
    return node("store_item_small", rect(size=(290, 380)), [image("store_card_small.png", (24, 24, 24, 24)),
                                                          comp("PurchasingStoreUI")], [
        label("title", rect((0, 150), (270, 56)), 34),
        node("cash_eara", rect((0, 50), (160, 160)), [], [node("icon", rect(size=(150, 150)), [comp("Image")])]),
        slot("booster_money", (0, -50), size=70),
        buy_button((0, -140), (240, 90)),
    ])


def store_scene():
    content = node("Content", rect((0, 0), (960, 1320), anchor=(0.5, 1), pivot=(0.5, 1)), [], [
        node("big", rect((0, -10), (940, 960), anchor=(0.5, 1), pivot=(0.5, 1)),
             [comp("GridLayoutGroup", cellSize=[920, 300], spacing=[0, 20], constraint=1, constraintCount=1,
                   childAlignment=1)]),
        node("small", rect((0, -990), (940, 800), anchor=(0.5, 1), pivot=(0.5, 1)),
             [comp("GridLayoutGroup", cellSize=[290, 380], spacing=[25, 20], constraint=1, constraintCount=3,
                   childAlignment=1)], [
                 node("more_btn", rect(size=(290, 380)), [], [
                     node("icon", STRETCH, [image("store_more.png", (24, 24, 24, 24), raycast=True), comp("Button")], [
                         label("label", rect((0, 0), (260, 200)), 50, key="btn_more_packages")])])]),
    ])
    scroll = node("Scroll View", rect((0, -90), (980, 780)), [comp("ScrollRect", horizontal=False, vertical=True)], [
        node("Viewport", STRETCH, [plain((1, 1, 1, 0.01), True), comp("RectMask2D")], [content])])
    common = node("CommonPopup", STRETCH, [], [
        node("bg", rect((0, 0), (1100, 1000)), [image("popup_panel.png", (30, 30, 30, 30), folder=UI)]),
        node("title", rect((0, 470), (640, 130)), [image("popup_ribbon.png", (40, 24, 40, 24), folder=UI)], [
            label("label", STRETCH, 64, key="title_store", white=True)]),
        node("Money", rect((-360, 380), (300, 90)), [plain((0, 0, 0, 0.25))], [
            node("icon", rect((-110, 0), (80, 80)), [image("icon_booster_money.png", folder=UI)]),
            label("count", rect((35, 0), (200, 80)), 48, value="0", white=True)]),
        close_button((500, 460)),
        scroll,
    ])
    return screen("StoreScene", [node("dim", STRETCH, [plain((0, 0, 0, 0.0))]), common])


def safe_scene():
    bg = node("bg", rect((0, 0), (940, 1000)), [image("popup_panel.png", (30, 30, 30, 30), folder=UI)], [
        node("title", rect((0, 470), (600, 120)), [image("popup_ribbon.png", (40, 24, 40, 24), folder=UI)], [
            label("label", STRETCH, 60, key="title_safe", white=True)]),
        node("Close", rect((420, 470), (110, 110)), [image("btn_close.png", folder=UI, raycast=True), comp("Button"),
                                                     comp("EscapeButtonControler")]),
        node("help_btn", rect((-390, 360), (90, 90)), [image("btn_help.png", raycast=True), comp("Button")], []),
        node("bg_time", rect((240, 360), (300, 80)), [comp("Image", color=[0, 0, 0, 0.25])], [
            node("time", STRETCH, [text("", 40, (1, 1, 1, 1)), comp("UIRemainLabel")])]),
        node("icon", rect((0, 180), (240, 240)), [image("safe_icon_empty.png")]),
        node("Cash", rect((0, 0), (400, 90)), [], [
            node("icon", rect((-120, 0), (80, 80)), [image("icon_booster_money.png", folder=UI)]),
            label("count", rect((40, 0), (240, 90)), 64)]),
        node("progress", rect((0, -100), (800, 50)), [image("safe_bar.png", (14, 14, 14, 14))], [
            node("on", STRETCH, [comp("Image", sprite=SPRITES + "safe_bar_on.png", type=2, fillMethod=0,
                                      fillAmount=0.15, raycastTarget=False)]),
            node("point_2", rect((-50, -60), (200, 50)), [], [label("Text", STRETCH, 36)]),
            node("point_3", rect((380, -60), (200, 50)), [], [label("Text", STRETCH, 36)])]),
        label("desc", rect((0, -260), (820, 130)), 40),
        buy_button((0, -400), (380, 130)),
    ])
    return screen("SafeScene", [node("CommonPopup", STRETCH, [], [bg])])


def safe_animation_scene():
    return screen("SafeAnimationScene", [node("Background", STRETCH, [], [
        node("safe_background", rect((0, 300), (420, 420)), [comp("Canvas"), image("safe_icon_collect.png")], [
            label("label", rect((0, -240), (400, 90)), 64, white=True)])])])


def sale_scene():
    return screen("SpecialSaleScene", [
        node("frame", rect((0, 0), (1400, 900)), [image("sale_page.png", (30, 30, 30, 30))]),
        node("ribbon", rect((0, 420), (640, 130)), [image("popup_ribbon.png", (40, 24, 40, 24), folder=UI)], [
            label("label", STRETCH, 60, key="title_special_sale", white=True)]),
        node("content", rect((0, -20), (960, 760)), []),
        # The page arrows on the frame's sides, as wide windows show them.
        node("buttons", rect((0, -20), (1400, 120)), [], [
            node("btn_previous", rect((-600, 0), (140, 110)), [image("btn_buy.png", (24, 20, 24, 20), raycast=True),
                                                             comp("Button")], [label("label", STRETCH, 60, value="<", white=True)]),
            node("btn_next", rect((600, 0), (140, 110)), [image("btn_buy.png", (24, 20, 24, 20), raycast=True),
                                                         comp("Button")], [label("label", STRETCH, 60, value=">", white=True)])]),
        node("Close", rect((660, 410), (110, 110)), [image("btn_close.png", folder=UI, raycast=True), comp("Button"),
                                                     comp("EscapeButtonControler")]),
    ])


def sale_card(name, pos, boosters):
    slots = [slot(b, (-150 + 150 * i, 40), minute=m, size=120) for i, (b, m) in enumerate(boosters)]
    return node(name, rect(pos, (860, 420)), [image("store_card_big.png", (30, 30, 30, 30)), comp("SpecialSaleUI")], [
        node("icon", rect((-310, 40), (200, 200)), [comp("Image", color=[1, 1, 1, 0])]),
        node("tag", rect((320, 160), (200, 80)), [image("tag_sale.png")]),
        label("discount", rect((0, 150), (560, 70)), 44),
        *slots,
        buy_button((0, -130), (360, 120)),
    ])


def sale_page(name, boosters):
    """One sale: its time left and its offer cards, filled in order."""
    return node(name, rect(size=(960, 760)), [], [
        node("time", rect((0, 300), (400, 80)), [comp("Image", color=[0, 0, 0, 0.25])], [
            node("label", STRETCH, [text("", 44, (1, 1, 1, 1)), comp("UIRemainLabel")])]),
        sale_card("card", (0, -40), boosters),
    ])


def templates():
    out = {
        "Scenes/SafeScene.prefab": safe_scene(),
        "Scenes/SafeAnimationScene.prefab": safe_animation_scene(),
        "Scenes/SpecialSaleScene.prefab": sale_scene(),
        "sale_page_winter.prefab": sale_page("sale_page_winter", [("booster_money", 0)]),
        "sale_page_lives.prefab": sale_page("sale_page_lives", [("booster_money", 0), ("booster_life", 1)]),
        "Scenes/StoreScene.prefab": store_scene(),
        "store_item_small.prefab": small_card(),
        "store_item_big_1.prefab": big_card("store_item_big_1", [("booster_money", 0), ("booster_life", 1)]),
        "store_item_big_2.prefab": big_card("store_item_big_2", [("booster_money", 0), ("booster_shovel", 0),
                                                                 ("booster_paint_roll", 0)]),
        "store_item_big_3.prefab": big_card("store_item_big_3", [("booster_money", 0), ("booster_life", 1),
                                                                 ("booster_shovel", 0), ("booster_gloves", 0)]),
    }
    return out


def main():
    content = ui.content_folder(__doc__)
    ui.write_bundle(content / "bundles" / "economy", SPRITES, sprites(), templates())


if __name__ == "__main__":
    main()
