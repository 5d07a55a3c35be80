#!/usr/bin/python3
"""Writes the settings popup, the level's small settings popup, and the report, about and language
popups into content/bundles/social/.

Run it again after changing it; never edit its output by hand."""
import importlib.util
import os

from PIL import Image, ImageChops, ImageDraw

_spec = importlib.util.spec_from_file_location(
    "player_templates", os.path.join(os.path.dirname(__file__), "make_player_templates.py"))
_players = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_players)
p = _players
node, comp, image, write, label, screen = p.node, p.comp, p.image, p.write, p.label, p.screen
PANEL, INK, WHITE, GREEN, RED, DIM, GOLD = p.PANEL, p.INK, p.WHITE, p.GREEN, p.RED, p.DIM, p.GOLD
BLUE = [0.23, 0.35, 0.6, 1]
OFF = [0.6, 0.6, 0.62, 1]


def localized(name, key, pos, size, font, color=INK, shadow=False):
    parts = [p.text("", font, color), comp("LocalizationLabel", key=key)]
    return node(name, pos, size, components=parts + ([p.outline()] if shadow else []))


def button(name, key, pos, art, size=(360, 110)):
    return p.drawn_button(name, pos, size, art, [
        localized("Text", key, (0, 0), (size[0] - 20, size[1] - 10), 44, WHITE, True)])


def toggle(name, base, pos, key):
    """A switch whose default look (muted) is a grey pill and whose light look (playing) a green one."""
    path = base + "/" + name
    looks = [node(look, (0, 0), (220, 110), active=look == "off",
                  components=[p.sprite(p.fitted(kind, (220, 110)), folder=p.OWN)], children=[
                      localized("Text", key, (0, 0), (200, 100), 40, WHITE, True)])
             for look, kind in (("off", "off"), ("on", "green"))]
    return node(name, pos, (220, 110), components=[
        image([0, 0, 0, 0], True), comp("Button"),
        comp("UIComplex", DefaultObject=path + "/off", LightObject=path + "/on", IsDefault=True),
        comp("UIToggle")], children=looks)


def close_button(pos, name="Close", extra=()):
    return node(name, pos, (96, 96), components=[p.sprite("btn_close.png", raycast=True), comp("Button"), *extra,
                                                 comp("EscapeButtonControler")])


def sign_in_button(name, base, pos, art):
    path = base + "/" + name
    looks = [node(look, (0, 0), (220, 110), active=look == "login",
                  components=[p.sprite(p.fitted(face, (220, 110)), folder=p.OWN)], children=[
                      localized("Text", key, (0, 0), (200, 100), 40, WHITE, True)])
             for look, face, key in (("login", art, "btn_login"), ("logout", "gold", "btn_logout"))]
    return node(name, pos, (220, 110), components=[
        image([0, 0, 0, 0], True), comp("Button"),
        comp("UIComplex", DefaultObject=path + "/login", LightObject=path + "/logout", IsDefault=True)],
        children=looks)


def title(key, y, width=640, font=56):
    """The popup's title on its ribbon at the panel's top edge."""
    return [p.ribbon((0, y), width), localized("title", key, (0, y), (width - 40, 110), font, WHITE, True)]


def frame_ring(size, inset):
    """The avatar's frame again with the picture's place cut out as a rounded hole. Drawn over the picture,
    it rounds the picture's square corners off inside the frame: masks clip to rectangles only."""
    name = "frame_ring_%dx%d.png" % (size, size)

    def draw():
        radius = min(40, size * 0.36)
        im = p.ui.rounded(size, size, radius, *p.PILLS["frame"], 5)
        s = p.ui.SS
        hole = Image.new("L", (size * s, size * s), 0)
        ImageDraw.Draw(hole).rounded_rectangle((inset * s, inset * s, (size - inset) * s - 1, (size - inset) * s - 1),
                                               (radius - inset) * s, fill=255)
        hole = hole.resize((size, size), Image.LANCZOS)
        im.putalpha(ImageChops.multiply(im.getchannel("A"), ImageChops.invert(hole)))
        return im

    p.OWN_ART[name] = draw
    return name


def setting_scene():
    """Landscape: the player and the switches on the left, the menu buttons on the right."""
    layouts = "Canvas/parent/bg/SETTING/TOP/layouts"
    top = node("TOP", (-390, 100), (900, 420), children=[
        node("avatar_btn", (-300, 80), (200, 200), components=[image([0, 0, 0, 0], True), comp("Button"),
                                                                comp("PlayerAvatarUI")], children=[
            node("_background", (0, 0), (200, 200), components=[p.sprite(p.fitted("frame", (200, 200)),
                                                                         folder=p.OWN)], children=[
                node("avatar", (0, 0), (176, 176), components=[image(WHITE)], children=[
                    node("rim", (0, 0), (200, 200), components=[p.sprite(frame_ring(200, 12), folder=p.OWN)])])])]),
        node("bg_name", (120, 130), (520, 100), components=[p.sprite(p.fitted("field", (520, 100)), raycast=True,
                                                                     folder=p.OWN),
                                                            comp("InputField"), comp("Button")],
             children=[label("Text", (-30, 0), (420, 90), 44),
                       node("modify", (210, 0), (76, 76), components=[p.sprite("icon_edit.png", raycast=True,
                                                                               folder=p.OWN), comp("Button")])]),
        node("layouts", (0, -110), (900, 130), children=[
            toggle("sound_btn", layouts, (-330, 0), "ui_setting_sound"),
            toggle("music_btn", layouts, (-90, 0), "ui_setting_music"),
            sign_in_button("fb_btn", layouts, (190, 0), "blue"),
            sign_in_button("apple_btn", layouts, (190, 0), "dark")]),
    ])
    middle = node("Middle", (420, 100), (900, 380), children=[
        button("support_btn", "btn_support", (-220, 110), "blue"),
        button("about_btn", "btn_about", (220, 110), "blue"),
        button("language_btn", "btn_language", (-220, -30), "blue"),
        button("quit_btn", "btn_quit", (220, -30), "red")])
    bottom = node("Bottom", (0, -190), (900, 120), children=[
        label("id", (0, 25), (860, 50), 32), label("version", (0, -30), (860, 50), 32)])
    more = node("MORE", (0, -345), (900, 180), children=[
        node("GameList", stretch=True, children=[
            node("Viewport", stretch=True, components=[comp("Mask"), p.sprite(p.fitted("inset", (900, 180)),
                                                                               folder=p.OWN)], children=[
                node("Content", (0, 0), (900, 180),
                     components=[comp("HorizontalLayoutGroup", spacing=20)])])])])
    bg = node("bg", (0, 0), (1700, 900), components=[p.panel()], children=[
        *title("ui_setting_title", 440, 700, 60),
        node("SETTING", (0, 0), (1700, 800), children=[top, middle, bottom]), more,
        close_button((800, 400), "close", [comp("UICloseScene")])])
    background = node("background", stretch=True, components=[image(DIM, True)])
    return screen("SettingScene", "SettingScene",
                  node("Canvas", stretch=True, children=[background, node("parent", stretch=True, children=[bg])]))


def common_popup(scene, size, children):
    popup = node("CommonPopup", (0, 0), size, children=[
        node("bg", (0, 0), size, components=[p.panel()], children=children)])
    background = node("background", stretch=True, components=[image(DIM, True)])
    return screen(scene, scene, node("Canvas", stretch=True, children=[background, popup]))


def mini_setting_scene():
    base = "Canvas/CommonPopup/bg"
    return common_popup("MiniSettingScene", (800, 700), [
        *title("ui_setting_title", 340, 560),
        toggle("btn_sound", base, (-140, 80), "ui_setting_sound"),
        toggle("btn_music", base, (140, 80), "ui_setting_music"),
        button("btn_quit", "btn_quit_level", (0, -150), "red", (420, 120)),
        close_button((350, 300), "close", [comp("UICloseScene")])])


def report_scene():
    return common_popup("ReportScene", (900, 900), [
        localized("title", "ui_report_title", (0, 360), (700, 100), 56),
        node("InputField", (0, 40), (780, 480), components=[image(WHITE, True), comp("InputField")], children=[
            label("Text", (0, 0), (740, 440), 38)]),
        button("submit_btn", "btn_submit", (0, -340), "green", (380, 120)),
        close_button((400, 400))])


def about_scene():
    return common_popup("AboutScene", (900, 1000), [
        localized("title", "ui_about_title", (0, 420), (700, 100), 56),
        label("message", (0, 220), (800, 240), 38),
        node("Middle", (0, -150), (800, 460), children=[
            button("facebook_btn", "btn_about_facebook", (0, 170), "blue", (520, 100)),
            button("privacy_btn", "btn_about_privacy", (0, 55), "blue", (520, 100)),
            button("term_of_use_btn", "btn_about_terms", (0, -60), "blue", (520, 100)),
            button("email_btn", "btn_about_email", (0, -175), "green", (520, 100))]),
        close_button((400, 450))])


def language_scene():
    return common_popup("LanguageScene", (800, 1000), [
        localized("title", "ui_language_title", (0, 420), (600, 100), 56),
        node("Languages", (0, -40), (700, 780), children=[
            node("Viewport", stretch=True, components=[comp("Mask"), image(WHITE)], children=[
                node("Content", (0, 0), (700, 780),
                     components=[comp("VerticalLayoutGroup", spacing=20)])])]),
        close_button((350, 450))])


def star(name, base, x):
    path = base + "/" + name
    return node(name, (x, 0), (120, 120), components=[
        image([0, 0, 0, 0], True),
        comp("UIComplex", DefaultObject=path + "/dark", LightObject=path + "/light", IsDefault=True),
        comp("UIRateStarItem")], children=[
        node("dark", (0, 0), (110, 110), components=[image(OFF)]),
        node("light", (0, 0), (110, 110), active=False, components=[image(GOLD)])])


def rate_scene():
    base = "Canvas/CommonPopup/bg/lights"
    return common_popup("RateScene", (900, 800), [
        localized("title", "ui_rate_title", (0, 310), (700, 100), 56),
        label("desc", (0, 160), (800, 140), 42),
        node("lights", (0, -20), (700, 140), components=[comp("UIRateStar")],
             children=[star("star_%d" % n, base, -260 + 130 * n) for n in range(5)]),
        button("no_btn", "btn_rate_no", (-190, -270), "red", (320, 110)),
        button("yes_btn", "btn_rate_yes", (190, -270), "green", (320, 110))])


def more_game_item():
    return node("more_game_ui", size=(160, 160), components=[image([0, 0, 0, 0], True), comp("Button"),
                                                              comp("MoreGameUI")], children=[
        node("icon", (0, 0), (150, 150), components=[image(WHITE)])])


def draw_more_game_icon():
    """The other game's icon: a rounded tile with a small flower."""
    im = Image.new("RGBA", (150, 150), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((4, 4, 146, 146), radius=28, fill=(86, 160, 110, 255))
    for dx, dy in ((0, -26), (26, 0), (0, 26), (-26, 0)):
        d.ellipse((75 + dx - 20, 70 + dy - 20, 75 + dx + 20, 70 + dy + 20), fill=(250, 214, 96, 255))
    d.ellipse((59, 54, 91, 86), fill=(225, 110, 80, 255))
    return im


def main():
    write("Scenes/SettingScene.prefab", setting_scene())
    write("Scenes/MiniSettingScene.prefab", mini_setting_scene())
    write("Scenes/ReportScene.prefab", report_scene())
    write("Scenes/AboutScene.prefab", about_scene())
    write("Scenes/LanguageScene.prefab", language_scene())
    write("Scenes/RateScene.prefab", rate_scene())
    write("more_game_ui.prefab", more_game_item())
    p.save_png("Sprites/UI/icon_more_game_1.png", draw_more_game_icon())
    p.save_own_art()


if __name__ == "__main__":
    main()
