#!/usr/bin/python3
"""Writes the sign-in invitation, the friends picker with its row "bar", and the share popup into
content/bundles/social/.

Run it again after changing it; never edit its output by hand."""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    "settings_templates", os.path.join(os.path.dirname(__file__), "make_settings_templates.py"))
_settings = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_settings)
s = _settings
p = s.p
node, comp, image, write, label, screen = s.node, s.comp, s.image, s.write, s.label, s.screen
localized, button, close_button, common_popup = s.localized, s.button, s.close_button, s.common_popup
PANEL, INK, WHITE, GREEN, RED, DIM, GOLD, BLUE, OFF = s.PANEL, s.INK, s.WHITE, s.GREEN, s.RED, s.DIM, s.GOLD, s.BLUE, s.OFF
CARD = p.CARD


def facebook_tip_scene():
    cash = node("Cash", (0, 40), (260, 300), components=[image(p.CARD, True), comp("BoosterNumberUI")], children=[
        node("icon", (0, 40), (160, 160), components=[image(WHITE)]),
        node("number", (0, -90), (240, 60), components=[p.text("", 48), comp("XLongNumberUI")]),
        label("title", (0, 125), (240, 50), 34)])
    return common_popup("FacebookTipScene", (900, 900), [
        localized("title", "ui_facebook_tip_title", (0, 360), (760, 100), 56),
        localized("message", "ui_facebook_tip_message", (0, 250), (780, 120), 38),
        cash,
        button("yes_btn", "btn_login", (0, -230), BLUE, (440, 120)),
        button("No_btn", "btn_facebook_tip_never", (0, -360), OFF, (440, 100))])


def friend_bar():
    """The picker's row: rank, name and level, the waiting mark and the check box."""
    return node("bar", (0, 0), (740, 130), active=False, components=[image(CARD, True), comp("Button")], children=[
        label("rank", (-320, 0), (70, 100), 44),
        node("avatar", (-230, 0), (100, 100), components=[image([0.85, 0.8, 0.72, 1])]),
        node("name", (-20, 22), (300, 60), components=[p.text("", 40)]),
        node("level", (-20, -30), (300, 50), components=[p.text("", 32)]),
        node("time", (200, 0), (140, 60), active=False, components=[image(GOLD)], children=[
            localized("Text", "ui_friend_waiting", (0, 0), (130, 55), 28, WHITE)]),
        node("check", (320, 0), (70, 70), components=[image(OFF)], children=[
            node("on", (0, 0), (56, 56), active=False, components=[image(GREEN)])])])


def friends_scene():
    top = node("top", (0, 20), (760, 700), components=[
        comp("ListView", defaultItemHeight=130, itemSpacing=10), comp("RectMask2D")], children=[friend_bar()])
    bottom = node("bottom", (0, -410), (800, 140), children=[
        node("select_btn", (-200, 0), (340, 110), components=[image(BLUE, True), comp("Button")], children=[
            label("Text", (0, 0), (320, 100), 40, WHITE)]),
        button("send_btn", "btn_send", (200, 0), GREEN, (340, 110))])
    return common_popup("FriendsScene", (900, 1000), [
        label("message", (0, 440), (760, 100), 44), top, bottom, close_button((410, 460))])


def share_scene():
    background = node("background", stretch=True, components=[image(DIM, True)], children=[
        node("share_background", (-250, 0), (560, 1000), components=[image(WHITE)]),
        node("btn_share", (400, 80), (320, 120), components=[image(BLUE, True), comp("Button")], children=[
            localized("Text", "btn_share", (0, 0), (300, 110), 44, WHITE)]),
        node("close", (400, -80), (320, 120), components=[image(RED, True), comp("Button"), comp("UICloseScene"),
                                                           comp("EscapeButtonControler")],
             children=[localized("Text", "btn_close", (0, 0), (300, 110), 44, WHITE)])])
    return screen("ShareScene", "ShareScene", node("Canvas", stretch=True, children=[background]))


def main():
    write("Scenes/FacebookTipScene.prefab", facebook_tip_scene())
    write("Scenes/FriendsScene.prefab", friends_scene())
    write("Scenes/ShareScene.prefab", share_scene())


if __name__ == "__main__":
    main()
