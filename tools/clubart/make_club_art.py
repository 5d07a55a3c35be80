#!/usr/bin/python3
"""Draws the twelve club badges and writes the club popups' and the club screen's templates into content/bundles/clubs/.

Run it again after changing it; never edit its output by hand."""
import importlib.util
import math
import os

from PIL import Image, ImageDraw

# The template tree helpers the economy's generator already has.
_spec = importlib.util.spec_from_file_location(
    "economy_templates", os.path.join(os.path.dirname(__file__), "..", "economyart", "make_templates.py"))
_economy = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_economy)
node, comp, image, label, screen = _economy.node, _economy.comp, _economy.image, _economy.label, _economy.screen
scaled = _economy.scaled
# The popups and the club screens keep their tall layouts, shrunk to the landscape reference's height.
POPUP_SCALE = 0.8
SCREEN_SCALE = 0.6

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "bundles", "clubs")

PANEL = [0.98, 0.93, 0.82, 1]
INK = [0.36, 0.22, 0.12, 1]
GREEN = [0.3, 0.68, 0.32, 1]
BLUE = [0.27, 0.5, 0.82, 1]
GOLD = [0.95, 0.72, 0.2, 1]
FIELD = [1, 1, 1, 1]
GREY = [0.62, 0.6, 0.58, 1]
WHITE = [1, 1, 1, 1]

# Badge colours and motifs: (shield, rim, motif).
BADGES = [
    ((222, 84, 70), (140, 40, 34), "star"), ((70, 130, 222), (30, 70, 140), "heart"),
    ((84, 180, 90), (36, 110, 44), "leaf"), ((240, 180, 50), (160, 110, 20), "crown"),
    ((160, 90, 200), (90, 40, 130), "moon"), ((40, 170, 170), (20, 100, 100), "drop"),
    ((240, 120, 160), (160, 60, 100), "flower"), ((110, 110, 120), (50, 50, 60), "house"),
    ((250, 140, 40), (170, 80, 10), "sun"), ((60, 90, 160), (25, 40, 90), "wave"),
    ((150, 200, 60), (90, 130, 20), "diamond"), ((200, 60, 110), (120, 20, 60), "bolt"),
]


def star(d, cx, cy, r, fill, points=5):
    pts = []
    for i in range(points * 2):
        a = math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy - rr * math.sin(a)))
    d.polygon(pts, fill=fill)


def motif(d, kind, cx, cy, r, ink):
    if kind == "star":
        star(d, cx, cy, r, ink)
    elif kind == "heart":
        d.ellipse((cx - r, cy - r * 0.8, cx, cy + r * 0.2), fill=ink)
        d.ellipse((cx, cy - r * 0.8, cx + r, cy + r * 0.2), fill=ink)
        d.polygon([(cx - r * 0.97, cy - r * 0.15), (cx + r * 0.97, cy - r * 0.15), (cx, cy + r)], fill=ink)
    elif kind == "leaf":
        d.ellipse((cx - r * 0.55, cy - r, cx + r * 0.55, cy + r), fill=ink)
        d.line((cx, cy - r * 0.8, cx, cy + r), fill=(255, 255, 255, 160), width=4)
    elif kind == "crown":
        d.polygon([(cx - r, cy + r * 0.6), (cx - r, cy - r * 0.5), (cx - r * 0.5, cy), (cx, cy - r * 0.8),
                   (cx + r * 0.5, cy), (cx + r, cy - r * 0.5), (cx + r, cy + r * 0.6)], fill=ink)
    elif kind == "moon":
        d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=ink)
        d.ellipse((cx - r * 0.4, cy - r * 1.1, cx + r * 1.3, cy + r * 0.7), fill=None)
    elif kind == "drop":
        d.ellipse((cx - r * 0.7, cy - r * 0.2, cx + r * 0.7, cy + r), fill=ink)
        d.polygon([(cx - r * 0.62, cy + r * 0.2), (cx + r * 0.62, cy + r * 0.2), (cx, cy - r)], fill=ink)
    elif kind == "flower":
        for i in range(6):
            a = i * math.pi / 3
            px, py = cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a)
            d.ellipse((px - r * 0.4, py - r * 0.4, px + r * 0.4, py + r * 0.4), fill=ink)
        d.ellipse((cx - r * 0.3, cy - r * 0.3, cx + r * 0.3, cy + r * 0.3), fill=(250, 220, 80))
    elif kind == "house":
        d.polygon([(cx - r, cy), (cx, cy - r), (cx + r, cy)], fill=ink)
        d.rectangle((cx - r * 0.7, cy, cx + r * 0.7, cy + r * 0.8), fill=ink)
    elif kind == "sun":
        d.ellipse((cx - r * 0.55, cy - r * 0.55, cx + r * 0.55, cy + r * 0.55), fill=ink)
        for i in range(8):
            a = i * math.pi / 4
            d.line((cx + r * 0.7 * math.cos(a), cy + r * 0.7 * math.sin(a), cx + r * math.cos(a),
                    cy + r * math.sin(a)), fill=ink, width=8)
    elif kind == "wave":
        for k in range(3):
            y = cy - r * 0.6 + k * r * 0.6
            d.arc((cx - r, y - r * 0.3, cx, y + r * 0.3), 180, 360, fill=ink, width=8)
            d.arc((cx, y - r * 0.3, cx + r, y + r * 0.3), 0, 180, fill=ink, width=8)
    elif kind == "diamond":
        d.polygon([(cx, cy - r), (cx + r * 0.75, cy), (cx, cy + r), (cx - r * 0.75, cy)], fill=ink)
    elif kind == "bolt":
        d.polygon([(cx + r * 0.2, cy - r), (cx - r * 0.6, cy + r * 0.1), (cx - r * 0.05, cy + r * 0.1),
                   (cx - r * 0.3, cy + r), (cx + r * 0.6, cy - r * 0.15), (cx + r * 0.05, cy - r * 0.15)], fill=ink)


def badge(index):
    shield, rim, kind = BADGES[index - 1]
    size = 160
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    outline = [(16, 14), (144, 14), (144, 82), (80, 150), (16, 82)]
    d.polygon(outline, fill=rim)
    inner = [(26, 24), (134, 24), (134, 78), (80, 136), (26, 78)]
    d.polygon(inner, fill=shield)
    motif(d, kind, 80, 70, 34, (255, 255, 255, 235))
    img.save(os.path.join(ROOT, "club_icon_%d.png" % index))


def text(value, size, color=INK, alignment=4):
    return comp("Text", text=value, fontSize=size, alignment=alignment, color=color, raycastTarget=False)


def localized(name, key, pos, size, font, color=INK):
    return node(name, pos, size, components=[text("", font, color), comp("LocalizationLabel", key=key)])


def button(name, pos, size, color, children=()):
    return node(name, pos, size, components=[image(color, True), comp("Button")], children=list(children))


def field(name, pos, size, hint=""):
    return node(name, pos, size, components=[image(FIELD, True), comp("InputField")], children=[
        node("Text", (0, 0), (size[0] - 30, size[1] - 10), components=[text(hint, 40, INK, 3)])])


def popup(scene, bg_children, size=(900, 1300), extra=()):
    bg = scaled(node("bg", size=size, components=[image(PANEL, True)], children=bg_children), POPUP_SCALE)
    common = node("CommonPopup", stretch=True, children=[bg])
    return screen(scene, node("Canvas", stretch=True, children=[common, *extra]))


def title(key):
    return node("title_bg", (0, 560), (720, 120), components=[image(GOLD)], children=[
        localized("title", key, (0, 0), (700, 110), 60, WHITE)])


def close_button():
    close = button("Close", (400, 600), (90, 90), [0.8, 0.3, 0.25, 1], [label("x", "X", (0, 0), (80, 80), 48, WHITE)])
    close["components"].append(comp("EscapeButtonControler"))
    return close


def tip_scene():
    opened = node("opened", size=(900, 1100), children=[
        localized("intro", "ui_club_tip_message", (0, 360), (800, 160), 42),
        node("club_icon", (-250, 120), (180, 180), components=[image(WHITE)]),
        label("name", "", (80, 160), (460, 80), 46),
        label("members", "", (80, 80), (460, 70), 38),
        button("Join_btn", (0, -60), (420, 120), GREEN, [localized("label", "btn_join", (0, 0), (400, 110), 50, WHITE)]),
        button("create_btn", (-210, -300), (380, 130), BLUE,
               [localized("label", "btn_create_club", (0, 0), (360, 120), 46, WHITE)]),
        button("Search_btn", (210, -300), (380, 130), BLUE,
               [localized("label", "btn_search_club", (0, 0), (360, 120), 46, WHITE)]),
    ])
    locked = node("locked", size=(900, 600), children=[label("tip", "", (0, 0), (800, 300), 48)])
    return popup("ClubTipScene", [title("ui_club_tip_title"), close_button(), opened, locked], size=(900, 1300))


def create_scene():
    top = node("Top", (0, 260), (860, 480), children=[
        node("name", (120, 150), (560, 110), children=[field("InputField", (0, 0), (560, 100))]),
        localized("name_label", "ui_club_name", (120, 230), (560, 60), 36),
        node("moto", (120, -60), (560, 200), children=[field("InputField", (0, 0), (560, 190))]),
        localized("moto_label", "ui_club_description", (120, 70), (560, 60), 36),
        node("icon", (-290, 100), (200, 200), components=[image(WHITE)], children=[
            button("change_btn", (0, -140), (200, 70), BLUE,
                   [localized("label", "btn_change_badge", (0, 0), (190, 64), 32, WHITE)])]),
    ])
    bottom = node("bottom", (0, -220), (860, 300), children=[
        localized("level_label", "ui_club_min_level", (-200, 80), (400, 60), 36),
        node("level", (-200, 0), (300, 100), children=[field("InputField", (0, 0), (300, 90))]),
        localized("type_label", "ui_club_type", (220, 80), (400, 60), 36),
        node("type", (220, 0), (380, 100), children=[
            node("bg", (0, 0), (380, 90), components=[image(FIELD, True), comp("UIRestrictedInput")], children=[
                label("Label", "", (0, 0), (260, 80), 40),
                button("left", (-160, 0), (60, 80), GREY, [label("l", "<", (0, 0), (50, 70), 40, WHITE)]),
                button("right", (160, 0), (60, 80), GREY, [label("r", ">", (0, 0), (50, 70), 40, WHITE)])])]),
    ])
    create = button("create_btn", (0, -520), (520, 140), GREEN, [
        node("label", (0, 0), (500, 130), components=[
            comp("RichText", text="", fontSize=48, alignment=4, color=WHITE, raycastTarget=False)])])
    corner = node("LeftTop", (-420, 470), (260, 100), components=[image(GOLD)], children=[
        localized("label", "ui_club_create_corner", (0, 0), (250, 90), 36, WHITE)])
    return popup("ClubCreateScene", [title("ui_club_create_club_title"), close_button(), top, bottom, create],
                 extra=[corner])


def search_scene():
    return popup("ClubSearchScene", [
        title("ui_club_search_title"), close_button(),
        field("InputField", (-120, 430), (560, 100)),
        node("buttons", (300, 430), (220, 100), children=[
            button("search_btn", (0, 0), (220, 100), BLUE,
                   [localized("label", "btn_search", (0, 0), (210, 90), 40, WHITE)])]),
        node("clubs", (0, -120), (820, 960), components=[image([0.93, 0.87, 0.74, 1])], children=[
            list_view("top", (0, 0), (800, 940), 140)]),
        localized("loading", "ui_Connecting", (0, -120), (600, 100), 44),
    ])


def club_item(name, color):
    return node(name, size=(780, 140), components=[image(color, True), comp("Button")], children=[
        label("rank", "", (-340, 0), (80, 100), 44),
        node("avatar", (-240, 0), (110, 110), components=[image(WHITE)]),
        label("name", "", (20, 25), (380, 60), 40),
        node("name_info_holder", (0, 0), (0, 0)),
        label("score", "", (300, 0), (140, 80), 40),
    ])


def item_with_info(name, color):
    tree = club_item(name, color)
    # "name/info" under the name text.
    tree["children"][2]["children"] = [label("info", "", (0, -55), (380, 50), 30)]
    del tree["children"][3]
    return tree


def select_scene():
    return popup("SelectSpriteScene", [
        title("ui_club_badge_title"), close_button(),
        node("Scroll View", (0, -40), (820, 1000), children=[
            node("Viewport", (0, 0), (820, 1000), children=[
                node("Content", (0, 0), (820, 1000), )])]),
    ])


def avatar_item():
    return node("ui_club_avatar", size=(170, 170), components=[image(WHITE, True), comp("Button")])


# ---- the own club's screen ----

SCREEN_BG = [0.55, 0.78, 0.93, 1]
TAB = [0.95, 0.85, 0.6, 1]
ROW = [1, 0.97, 0.9, 1]
ROW_ME = [0.85, 0.95, 0.8, 1]
RED = [0.86, 0.32, 0.27, 1]


def boxed(name, pos, size, value_name, color=FIELD):
    """A small framed value: name/bg/<value_name>."""
    return node(name, pos, size, children=[
        node("bg", (0, 0), size, components=[image(color)], children=[
            label(value_name, "", (0, 0), (size[0] - 20, size[1] - 10), 36)])])


def summary_top():
    return node("Top", (0, 200), (400, 560), children=[
        node("Club_icon", (0, 190), (170, 170), components=[image(WHITE)]),
        label("club_name", "", (0, 70), (380, 70), 44),
        label("club_low", "", (0, 10), (380, 50), 30),
        boxed("club_members", (-100, -70), (180, 70), "members"),
        boxed("club_type", (100, -70), (180, 70), "type"),
        boxed("club_score", (0, -160), (380, 70), "score"),
    ])


def summary_left(bottom_children):
    return node("Left", (-250, 0), (420, 1300), components=[image(PANEL)], children=[
        summary_top(),
        node("Bottom", (0, -380), (400, 460), children=[
            node("club_rank", (0, 160), (380, 80), components=[image(GOLD)], children=[
                label("club_rank", "", (0, 0), (360, 70), 44, WHITE)]),
            *bottom_children]),
    ])


def wide_button(name, pos, color, key):
    return button(name, pos, (360, 110), color, [localized("label", key, (0, 0), (340, 100), 40, WHITE)])


def moto():
    return node("moto_bg", (0, 560), (560, 160), components=[image(FIELD)], children=[
        label("moto", "", (0, 0), (540, 150), 32, INK, )])


def list_view(name, pos, size, height):
    return node(name, pos, size, components=[comp("ListView", defaultItemHeight=height, itemSpacing=10),
                                             comp("RectMask2D")])


def leaderboard_page():
    return node("Leaderboard", stretch=True, children=[
        summary_left([wide_button("search_btn", (0, 20), BLUE, "btn_search_club")]),
        node("right", (230, 0), (580, 1300), children=[moto()]),
        node("tab", (230, -90), (580, 1120), components=[image([0.93, 0.87, 0.74, 1])], children=[
            node("clubs", (0, 0), (580, 1120), children=[list_view("top", (0, 0), (560, 1100), 151)])]),
        localized("loading", "ui_Connecting", (230, -90), (500, 100), 44),
    ])


def club_page():
    return node("Club", stretch=True, children=[
        summary_left([wide_button("setting_btn", (0, 20), BLUE, "btn_club_settings"),
                      wide_button("leave_btn", (0, -120), RED, "btn_leave_club")]),
        node("right", (230, 0), (580, 1300), children=[
            moto(),
            node("member_bg", (0, -90), (580, 1120), components=[image([0.93, 0.87, 0.74, 1])], children=[
                list_view("top", (0, 0), (560, 1100), 130)])]),
    ])


def chat_page():
    return node("Chat", stretch=True, children=[
        list_view("top", (0, 90), (1000, 1120), 150),
        field("InputField", (-190, -570), (600, 110)),
        button("send_btn", (200, -570), (160, 110), GREEN, [localized("label", "btn_send", (0, 0), (150, 100), 36, WHITE)]),
        button("request_btn", (390, -570), (200, 110), GOLD, [
            label("Text", "", (0, 0), (190, 100), 32, WHITE, extra=[comp("UIRemainLabel")])]),
    ])


def tab_button(name, x, key):
    return button(name, (x, 740), (320, 110), TAB, [localized("label", key, (0, 0), (300, 100), 44)])


def club_screen_close():
    close = button("Close", (330, 480), (90, 90), RED, [label("x", "X", (0, 0), (80, 80), 48, WHITE)])
    close["components"].append(comp("EscapeButtonControler"))
    return close


def club_scene():
    background = scaled(node("Background", (0, -20), (1040, 1640), components=[image(SCREEN_BG, True), comp("UITabView")],
                      children=[
        node("tabs", (0, 0), (0, 0), children=[
            tab_button("Leaderboard_tab", -340, "ui_club_tab_leaderboard"),
            tab_button("Club_tab", 0, "ui_club_tab_club"),
            tab_button("Chat_tab", 340, "ui_club_tab_chat")]),
        leaderboard_page(), club_page(), chat_page()]), SCREEN_SCALE)
    close = club_screen_close()
    return screen("ClubScene", node("Canvas", stretch=True, children=[background, close]))


def other_club_scene():
    page = node("Club", stretch=True, children=[
        summary_left([button("join_btn", (0, 20), (360, 110), GREEN, [label("Text", "", (0, 0), (340, 100), 40, WHITE)])]),
        node("right", (230, 0), (580, 1300), children=[
            moto(),
            node("member_bg", (0, -90), (580, 1120), components=[image([0.93, 0.87, 0.74, 1])], children=[
                list_view("top", (0, 0), (560, 1100), 130)])]),
        localized("loading", "ui_Connecting", (230, -90), (500, 100), 44),
    ])
    background = scaled(node("Background", (0, -20), (1040, 1640), components=[image(SCREEN_BG, True)], children=[page]),
                        SCREEN_SCALE)
    close = club_screen_close()
    return screen("OtherClubScene", node("Canvas", stretch=True, children=[background, close]))


def member_row(name, color, own):
    children = [
        label("rank", "", (-240, 0), (70, 90), 40),
        node("avatar", (-160, 0), (100, 100), components=[comp("PlayerAvatarUI")], children=[
            node("avatar", (0, 0), (92, 92), components=[image(WHITE)])]),
        label("name", "", (20, 20), (240, 56), 36),
        label("level", "", (20, -30), (240, 44), 28),
        node("chairman", (-120, 40), (40, 40), components=[image(GOLD)]),
        label("help", "", (220, 0), (90, 70), 36),
    ]
    if not own:
        # Anchor of the chairman's action strip; the own row has none, so it offers no action.
        children.append(node("pointer", (200, -40), (10, 10)))
    return node(name, size=(540, 130), components=[image(color, True), comp("Button")], children=children)


def loading_row():
    return node("loading_ui", size=(540, 151), children=[
        node("root", (0, 0), (540, 151), children=[label("label", "", (0, 0), (520, 80), 34, GREY)])])


def strip():
    return node("buttons_club_background", size=(260, 230), components=[
        image([0.3, 0.22, 0.16, 0.92], True),
        comp("VerticalLayoutGroup", spacing=10, childAlignment=4, childForceExpandWidth=False,
             childForceExpandHeight=False)])


def red_button():
    return button("inbox_red_btn", (0, 0), (220, 96), RED, [label("Text", "OK", (0, 0), (210, 90), 36, WHITE)])


def heart_sprite(filled):
    """help_p_<n>.png: a heart filled from the bottom in quarters."""
    size = 120
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    outline = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(outline)
    motif(d, "heart", 60, 56, 50, 255)
    grey = Image.new("RGBA", (size, size), (200, 190, 190, 255))
    red = Image.new("RGBA", (size, size), (230, 60, 80, 255))
    img.paste(grey, (0, 0), outline)
    top = int(106 - (106 - 10) * filled / 4)
    mask = Image.new("L", (size, size), 0)
    mask.paste(outline.crop((0, top, size, size)), (0, top))
    img.paste(red, (0, 0), mask)
    img.save(os.path.join(ROOT, "help_p_%d.png" % filled))


def avatar_slot(name, pos, size):
    return node(name, pos, (size, size), components=[comp("PlayerAvatarUI")], children=[
        node("avatar", (0, 0), (size - 8, size - 8), components=[image(WHITE)])])


def chat_row(name, own):
    side = 1 if own else -1
    bubble = [0.8, 0.93, 0.78, 1] if own else ROW
    return node(name, size=(980, 170), children=[
        avatar_slot("Avatar", (side * 420, 10), 110),
        node("Content", (-side * 60, 0), (820, 160), children=[
            node("Top", (0, 55), (820, 50), children=[
                label("NickName", "", (-200 * side, 0), (400, 48), 32),
                label("Time", "", (250 * side, 0), (300, 44), 26, GREY)]),
            node("Down", (0, -25), (820, 110), children=[
                node("BG", (0, 0), (800, 106), components=[image(bubble)], children=[
                    label("Message", "", (0, 0), (780, 100), 34)])])])])


def helper_row(name, own):
    side = 1 if own else -1
    bubble = [0.8, 0.93, 0.78, 1] if own else [1, 0.92, 0.92, 1]
    slots = [avatar_slot("slot_%d" % k, (-190 + 70 * k, 0), 60) for k in range(6)]
    return node(name, size=(980, 300), children=[
        avatar_slot("Avatar", (side * 420, 80), 110),
        node("Content", (-side * 60, 0), (820, 290), children=[
            node("Top", (0, 120), (820, 50), children=[label("NickName", "", (-200 * side, 0), (400, 48), 32)]),
            node("Down", (0, -25), (820, 230), children=[
                node("BG", (0, 0), (800, 226), components=[image(bubble)], children=[
                    label("Title", "", (0, 80), (780, 50), 36),
                    label("Message", "", (0, 25), (780, 60), 28),
                    node("layouts", (0, -65), (780, 90), children=[
                        node("players", (-130, 0), (440, 80), children=slots),
                        node("life", (170, 0), (80, 80), components=[image(WHITE)]),
                        button("helpe_btn", (300, 0), (160, 80), GREEN,
                               [localized("label", "btn_give_life", (0, 0), (150, 70), 30, WHITE)])])])])])])


def write(path, tree):
    _economy.ROOT = ROOT
    _economy.write(path, tree)


def main():
    os.makedirs(ROOT, exist_ok=True)
    for i in range(1, 13):
        badge(i)
    write("Scenes/ClubTipScene.prefab", tip_scene())
    write("Scenes/ClubCreateScene.prefab", create_scene())
    write("Scenes/ClubSearchScene.prefab", search_scene())
    write("Scenes/SelectSpriteScene.prefab", select_scene())
    write("club_item_ui.prefab", item_with_info("club_item_ui", [1, 0.97, 0.9, 1]))
    write("club_item_me_ui.prefab", item_with_info("club_item_me_ui", [0.85, 0.95, 0.8, 1]))
    write("ui_club_avatar.prefab", avatar_item())
    write("Scenes/ClubScene.prefab", club_scene())
    write("Scenes/OtherClubScene.prefab", other_club_scene())
    write("club_member_ui.prefab", member_row("club_member_ui", ROW, False))
    write("club_member_me_ui.prefab", member_row("club_member_me_ui", ROW_ME, True))
    write("buttons_club_background.prefab", strip())
    write("loading_ui.prefab", loading_row())
    write("inbox_red_btn.prefab", red_button())
    for filled in range(5):
        heart_sprite(filled)
    write("right_chat_ui.prefab", chat_row("right_chat_ui", True))
    write("left_chat_ui.prefab", chat_row("left_chat_ui", False))
    write("right_helper_ui.prefab", helper_row("right_helper_ui", True))
    write("left_helper_ui.prefab", helper_row("left_helper_ui", False))


if __name__ == "__main__":
    main()
