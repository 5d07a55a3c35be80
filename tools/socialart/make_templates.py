#!/usr/bin/python3
"""Writes the simulated social network's own sheet (sign-in and app-request dialog) and its user row
into content/bundles/social/.

Run it again after changing it; never edit its output by hand."""
import importlib.util
import os

# The template tree helpers the economy's generator already has.
_spec = importlib.util.spec_from_file_location(
    "economy_templates", os.path.join(os.path.dirname(__file__), "..", "economyart", "make_templates.py"))
_economy = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_economy)
node, comp, image = _economy.node, _economy.comp, _economy.image



ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "bundles", "social")

SHEET = [0.97, 0.97, 0.99, 1]
HEADER = [0.23, 0.35, 0.6, 1]
INK = [0.15, 0.18, 0.25, 1]
WHITE = [1, 1, 1, 1]
GREY = [0.6, 0.62, 0.66, 1]
ROW = [0.9, 0.92, 0.96, 1]
CHECK = [0.3, 0.68, 0.32, 1]
DIM = [0, 0, 0, 0.6]
MIDDLE_LEFT = 3
MIDDLE_CENTER = 4


def text(value, size, color=INK, alignment=MIDDLE_CENTER):
    return comp("Text", text=value, fontSize=size, alignment=alignment, color=color, raycastTarget=False)


def localized(name, key, pos, size, font, color=INK):
    return node(name, pos, size, components=[text("", font, color), comp("LocalizationLabel", key=key)])


def button(name, key, pos, color):
    return node(name, pos, (340, 120), components=[image(color, True), comp("Button")], children=[
        localized("label", key, (0, 0), (320, 110), 48, WHITE)])


def sheet():
    panel = node("panel", (0, 0), (880, 1040), components=[image(SHEET, True)], children=[
        node("header", (0, 450), (880, 140), components=[image(HEADER)], children=[
            node("title", (0, 0), (820, 120), components=[text("", 56, WHITE)])]),
        node("message", (0, 330), (800, 80), components=[text("", 40)]),
        localized("empty", "ui_social_sheet_nobody", (0, 50), (760, 100), 40, GREY),
        node("list", (0, -30), (780, 640)),
        button("send_btn", "btn_social_sheet_send", (-200, -440), HEADER),
        button("cancel_btn", "btn_social_sheet_cancel", (200, -440), GREY),
    ])
    background = node("background", stretch=True, components=[image(DIM, True)], children=[panel])
    return {"name": "SimulatedSocialSheet", "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [comp("Canvas", sortingOrder=32000), comp("GraphicRaycaster"),
                           comp("CanvasScaler", settings=_economy.LANDSCAPE)],
            "children": [node("Canvas", stretch=True, children=[background])]}


def user_row():
    return node("simulated_social_user_ui", size=(760, 100), components=[image(ROW, True), comp("Button")], children=[
        node("picture", (-320, 0), (84, 84), components=[image(HEADER)], children=[
            node("initials", (0, 0), (84, 84), components=[text("", 36, WHITE)])]),
        node("name", (40, 0), (560, 90), components=[text("", 42, INK, MIDDLE_LEFT)]),
        node("check", (330, 0), (56, 56), components=[image(CHECK)], active=False),
    ])


def write(path, tree):
    _economy.ROOT = ROOT
    _economy.write(path, tree)


def main():
    write("Scenes/SimulatedSocialSheet.prefab", sheet())
    write("simulated_social_user_ui.prefab", user_row())


if __name__ == "__main__":
    main()
