#!/usr/bin/python3
"""Draws the inbox icons and buttons and writes the inbox templates into
content/bundles/common.assetbundle/, beside the shared interface art.

The screen, its row, avatar and five button templates; the badge art. Built on the shared interface
generator's helpers. Run it again after a change; never edit what it writes. Needs python3-pil.

    /usr/bin/python3 tools/inboxart/make_inbox_art.py [--content DIR]
"""
import importlib.util
import pathlib

from PIL import ImageDraw

_spec = importlib.util.spec_from_file_location(
    "ui_art", pathlib.Path(__file__).resolve().parents[1] / "uiart" / "make_ui_art.py")
ui = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ui)

ROOT = ui.ROOT
SS = ui.SS
WHITE = ui.WHITE
GREEN, ORANGE, RED, BLUE, BROWN, CREAM = ui.GREEN, ui.ORANGE, ui.RED, ui.BLUE, ui.BROWN, ui.CREAM
GREY = (150, 150, 156, 255)
YELLOW = (240, 196, 60, 255)
ROW = (255, 248, 234, 255)
INK = (0.35, 0.2, 0.1, 1)


def mark_icon(color, mark, scale=0.5):
    im = ui.circle(120, color, ui.darker(color))
    ui.glyph(im, mark, WHITE, scale)
    return ui.finish(im)


def heart(color, inward):
    im = ui.circle(120, (250, 236, 240, 255), ui.darker(color, 0.2))
    d = ImageDraw.Draw(im)
    s = 120 * SS
    r = s * 0.14
    for cx in (s * 0.38, s * 0.62):
        d.ellipse((cx - r, s * 0.34 - r, cx + r, s * 0.34 + r), fill=color)
    d.polygon([(s * 0.24, s * 0.38), (s * 0.76, s * 0.38), (s * 0.5, s * 0.74)], fill=color)
    # An arrow into or out of the heart.
    y = s * 0.84
    a, b = (s * 0.2, s * 0.42) if inward else (s * 0.58, s * 0.8)
    d.line((a, y, b, y), fill=BLUE, width=SS * 6)
    tip = b if inward else b
    d.polygon([(tip, y - s * 0.06), (tip + s * 0.08, y), (tip, y + s * 0.06)], fill=BLUE)
    return ui.finish(im)


def line_button():
    im = ui.canvas(96, 64)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((SS, SS, 96 * SS - SS, 64 * SS - SS), 24 * SS, fill=(255, 255, 255, 255), outline=GREY,
                        width=SS * 4)
    return ui.finish(im)


def sprites():
    return {
        "inbox_report_icon.png": mark_icon(ORANGE, "\u2709", 0.46),
        "store_cash_icon.png": mark_icon((236, 188, 48, 255), "$"),
        "inbox_notification_icon.png": mark_icon(BLUE, "\u266a", 0.5),
        "inbox_facebook_home_icon.png": mark_icon((59, 89, 152, 255), "\u2302"),
        "inbox_facebook_login_icon.png": mark_icon((59, 89, 152, 255), "\u263a"),
        "inbox_update_version.png": mark_icon(GREEN, "\u2191"),
        "inbox_heart_out.png": heart(RED, False),
        "inbox_heart_in.png": heart(RED, True),
        "inbox_row_bg.png": ui.rounded(96, 96, 24, ROW, (214, 190, 160, 255), 4),
        "inbox_btn_green.png": ui.rounded(96, 64, 24, GREEN, ui.darker(GREEN), 4),
        "inbox_btn_gray.png": ui.rounded(96, 64, 24, GREY, ui.darker(GREY), 4),
        "inbox_btn_yellow.png": ui.rounded(96, 64, 24, YELLOW, ui.darker(YELLOW), 4),
        "inbox_btn_gray_line.png": line_button(),
        "inbox_avatar_bg.png": ui.circle(64, CREAM, BROWN),
        "inbox_badge_bg.png": ui.circle(48, RED, WHITE),
    }


def rect(**kw):
    return ui.rect(**kw)


def button(name, sprite, label, color=(1, 1, 1, 1)):
    return ui.node(name, rect(size=(220, 96)), [ui.image(sprite, (24, 20, 24, 20)), ui.comp("Button")], [
        ui.node("label", ui.STRETCH, [ui.text(label, 38, color), ui.outline()])])


def templates():
    out = {}
    content = ui.node("Content", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 1400)), [
        ui.comp("VerticalLayoutGroup", spacing=16, childAlignment=1, padding=[0, 0, 10, 10],
                childForceExpandWidth=False, childForceExpandHeight=False)])
    bg = ui.node("bg", rect(size=(940, 1000)), [ui.image("popup_panel.png", (30, 30, 30, 30))], [
        ui.node("title_bg", rect(pos=(0, 470), size=(620, 120)), [ui.image("popup_ribbon.png", (40, 24, 40, 24))], [
            ui.node("title", ui.STRETCH, [ui.text("", 60), ui.comp("LocalizationLabel", key="inbox_title"),
                                         ui.outline()])]),
        ui.node("Scroll View", rect(pos=(0, -40), size=(880, 860)), [], [
            ui.node("Viewport", ui.STRETCH, [ui.comp("RectMask2D")], [content])]),
        ui.node("Close", rect(anchor_min=(1, 1), anchor_max=(1, 1), pos=(-20, -20), size=(96, 96)),
                [ui.image("btn_close.png"), ui.comp("Button"), ui.comp("EscapeButtonControler")]),
    ])
    out["Scenes/InboxScene.prefab"] = ui.node("InboxScene", None, [ui.comp("InboxScene")], [
        ui.landscape_canvas([ui.node("CommonPopup", ui.STRETCH, [], [bg])])])
    out["inbox_message_ui.prefab"] = ui.node("inbox_message_ui", rect(size=(860, 220)), [
        ui.image("inbox_row_bg.png", (30, 30, 30, 30)), ui.comp("InboxMessageUI")], [
        ui.node("icon", rect(pos=(-350, 10), size=(130, 130)), [ui.image("inbox_report_icon.png", raycast=False)], [
            ui.node("label", rect(pos=(0, -80), size=(160, 50)), [ui.text("", 36), ui.outline()])]),
        ui.node("Content", rect(pos=(-40, 0), size=(460, 200)), [], [
            ui.node("title", rect(pos=(0, 50), size=(460, 70)), [ui.text("", 40, INK, alignment=3)]),
            ui.node("desc", rect(pos=(0, -30), size=(460, 110)), [ui.text("", 30, INK, alignment=0)])]),
        ui.node("buttons", rect(pos=(310, 0), size=(220, 100))),
        ui.node("targets", rect(pos=(-40, -80), size=(460, 60)), [
            ui.comp("HorizontalLayoutGroup", spacing=8, childAlignment=3, childForceExpandWidth=False,
                    childForceExpandHeight=False)]),
    ])
    # The avatar widget finds its picture at "_background/avatar".
    out["inbox_avatar_ui.prefab"] = ui.node("inbox_avatar_ui", rect(size=(56, 56)), [ui.comp("PlayerAvatarUI")], [
        ui.node("_background", rect(size=(56, 56)), [ui.image("inbox_avatar_bg.png", raycast=False)], [
            ui.node("avatar", rect(size=(48, 48)), [ui.comp("Image", raycastTarget=False)])])])
    out["inbox_green_btn.prefab"] = button("inbox_green_btn", "inbox_btn_green.png", "OK")
    out["inbox_gray_btn.prefab"] = button("inbox_gray_btn", "inbox_btn_gray.png", "OK")
    out["inbox_yellow_btn.prefab"] = button("inbox_yellow_btn", "inbox_btn_yellow.png", "OK")
    out["inbox_gray_line_btn.prefab"] = button("inbox_gray_line_btn", "inbox_btn_gray_line.png", "OK",
                                               (0.4, 0.4, 0.42, 1))
    out["inbox_watch_btn.prefab"] = button("inbox_watch_btn", "inbox_btn_yellow.png", "Watch")
    out["inbox_number_ui.prefab"] = ui.node("inbox_number_ui", rect(size=(48, 48)), [ui.comp("InboxNumberUI")], [
        ui.node("background", rect(size=(48, 48)), [ui.image("inbox_badge_bg.png", raycast=False),
                                                   ui.comp("TransformNumberUI")], [
            ui.node("number", ui.STRETCH, [ui.text("", 28)])])])
    return out


def main():
    content = ui.content_folder(__doc__)
    # Beside the shared interface art, in the bundle the toolkit loads.
    ui.write_bundle(content / "bundles" / "common.assetbundle", ui.SPRITES, sprites(), templates())


if __name__ == "__main__":
    main()
